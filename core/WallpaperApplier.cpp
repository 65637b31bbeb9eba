/*
 * Picks a route from the path's ending and hands the picture to the desktop service of
 * `platform::Current()`. `ApplyWallpaper` switches on `WallpaperRouteOf`, runs one setter and
 * folds its status into the outcome. Nothing is kept between calls, and the picture file itself is
 * not opened here.
 */
#include "core/WallpaperApplier.h"

#include "core/StringHelpers.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "platform/SystemConventions.h"

namespace hinatamado {
namespace {

// The formats phones save beside JPEG that no route reads yet: named, so
// that a change of such a picture says why it does nothing.
const char* UnreadFormatOf(const std::string& path) {
    // A dot in a folder name does no harm: "/a.b/pic" gives ".b/pic", which matches nothing.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const std::string extension = ToLowerAscii(std::string_view(path).substr(dot));
    if (extension == ".avif") return "AVIF";
    if (extension == ".heic" || extension == ".heif") return "HEIC";
    return nullptr;
}

}  // namespace

bool AskInSystemBox(const std::string& text, const std::string& caption) {
    return platform::Current().dialogs().AskYesNo(0, text, caption);
}

WallpaperRoute WallpaperRouteOf(const std::string& path) {
    auto endsWith = [&](std::string_view extension) {
        // The length test comes first because the subtraction is unsigned: for "a.c" and ".jpeg",
        // 3 - 5 would wrap and `substr` would throw.
        return path.size() >= extension.size() &&
               ToLowerAscii(std::string_view(path).substr(path.size() - extension.size())) == extension;
    };
    if (endsWith(".bmp")) return WallpaperRoute::Bitmap;
    for (const char* extension : platform::kPictureExtensions)
        if (endsWith(extension)) return WallpaperRoute::ActiveDesktop;
    return WallpaperRoute::None;
}

ApplyOutcome ApplyWallpaper(const std::string& path, const YesNoQuestion& ask) {
    ApplyOutcome outcome;
    switch (WallpaperRouteOf(path)) {
    case WallpaperRoute::ActiveDesktop:
        outcome.status = SetWallpaperByActiveDesktop(path, ask);
        break;
    case WallpaperRoute::Bitmap:
        outcome.status = platform::Current().desktop().SetWallpaperBitmap(path);
        break;
    case WallpaperRoute::None:
        // With any other ending, such as "notes.txt", the outcome keeps its defaults: `applied` is
        // false and no message is set.
        if (const char* format = UnreadFormatOf(path))
            outcome.status =
                Status::Failure(path + ": " + format + " pictures cannot be made the wallpaper", FailureKind::NotTaken);
        return outcome;
    }
    outcome.applied = outcome.status.ok();
    return outcome;
}

Status SetWallpaperByActiveDesktop(const std::string& path, const YesNoQuestion& ask) {
    auto& current = platform::Current();
    Status status;
    std::unique_ptr<platform::ActiveDesktop> desktop = current.desktop().CreateActiveDesktop(status);
    // A missing object must never return an ok status, since `ApplyWallpaper` would count it as
    // applied.
    if (!desktop) return status.ok() ? Status::Failure("Active Desktop is not available") : status;

    platform::ComponentsOpt options;
    options.dwSize = 12;
    desktop->GetDesktopItemOptions(options, 0);
    // `ask` is tested because calling an empty `std::function` throws.
    if (options.fEnableComponents == 0 && ask) {
        if (ask(texts::kEnableActiveDesktop, kProgramTitle)) {
            options.fEnableComponents = 1;
            desktop->SetDesktopItemOptions(options, 0);
            // If enabling fails, the wallpaper is left unset.
            if (Status applied = desktop->ApplyChanges(platform::AD_APPLY_ALL); !applied) return applied;
        }
    }
    desktop->SetWallpaper(path, 0);
    return desktop->ApplyChanges(platform::AD_APPLY_ALL);
}

}  // namespace hinatamado
