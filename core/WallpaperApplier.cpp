#include "core/WallpaperApplier.h"

#include "core/StringHelpers.h"
#include "core/Texts.h"
#include "platform/Platform.h"

namespace hinatamado {

WallpaperRoute WallpaperRouteOf(const std::string& path) {
    auto endsWith = [&](std::string_view extension) {
        return path.size() >= extension.size() &&
               ToLowerAscii(std::string_view(path).substr(path.size() - extension.size())) == extension;
    };
    if (endsWith(".jpg") || endsWith(".jpeg") || endsWith(".gif") || endsWith(".png"))
        return WallpaperRoute::ActiveDesktop;
    if (endsWith(".bmp")) return WallpaperRoute::Bitmap;
    return WallpaperRoute::None;
}

ApplyOutcome ApplyWallpaper(const std::string& path) {
    ApplyOutcome outcome;
    switch (WallpaperRouteOf(path)) {
    case WallpaperRoute::ActiveDesktop:
        outcome.status = SetWallpaperByActiveDesktop(path);
        break;
    case WallpaperRoute::Bitmap:
        outcome.status = platform::Current().desktop().SetWallpaperBitmap(path);
        break;
    case WallpaperRoute::None:
        return outcome;
    }
    outcome.applied = outcome.status.ok();
    return outcome;
}

Status SetWallpaperByActiveDesktop(const std::string& path) {
    auto& current = platform::Current();
    Status status;
    std::unique_ptr<platform::ActiveDesktop> desktop = current.desktop().CreateActiveDesktop(status);
    if (!desktop) return status.ok() ? Status::Failure("Active Desktop is not available") : status;

    platform::ComponentsOpt options;
    options.dwSize = 12;
    desktop->GetDesktopItemOptions(options, 0);
    if (options.fEnableComponents == 0) {
        int answer = current.dialogs().MessageBox(0, texts::kEnableActiveDesktop, kProgramTitle,
                                                  platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES) {
            options.fEnableComponents = 1;
            desktop->SetDesktopItemOptions(options, 0);
            if (Status applied = desktop->ApplyChanges(platform::AD_APPLY_ALL); !applied) return applied;
        }
    }
    desktop->SetWallpaper(path, 0);
    return desktop->ApplyChanges(platform::AD_APPLY_ALL);
}

}  // namespace hinatamado
