#include "platform/freedesktop/wallpaper/PersistentLink.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

const std::string kLinkPrefix = "plasma-wallpaper-";

// plasma-apply-wallpaperimage writes the path into a script string: it
// refuses a quote and drops a backslash, and a line break ends the string.
bool IsPlainForPlasma(const std::string& path) {
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\'' || c == '"' || c == '\\' || c == '`') return false;
    return true;
}

}  // namespace

Status SetPlasmaWallpaper(const std::string& path) {
    if (IsPlainForPlasma(path)) return RunTool({"plasma-apply-wallpaperimage", path}).status;
    std::string link;
    if (Status made = MakePersistentLink(path, kLinkPrefix, link); !made) return made;
    Status status = RunTool({"plasma-apply-wallpaperimage", link}).status;
    if (status) RemoveOtherPersistentLinks(kLinkPrefix, link);
    return status;
}

}  // namespace hinatamado::platform::freedesktop
