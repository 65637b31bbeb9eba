#include <fstream>

#include "platform/freedesktop/wallpaper/DesktopProcesses.h"
#include "platform/freedesktop/wallpaper/PersistentLink.h"
#include "platform/freedesktop/system/UserFolders.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// WallpaperMode of [Desktop] in one of pcmanfm-qt's settings files; "" when
// the file or the key is not there.
std::string SavedWallpaperMode(const std::string& file) {
    std::ifstream settings(file);
    bool inDesktop = false;
    for (std::string line; std::getline(settings, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') inDesktop = line == "[Desktop]";
        else if (inDesktop && line.rfind("WallpaperMode=", 0) == 0) return line.substr(14);
    }
    return {};
}

// The user's own file wins; the system's folders hold the desktop's defaults.
std::string LxqtWallpaperMode(const std::string& profile) {
    std::string tail = "/pcmanfm-qt/" + (profile.empty() ? std::string("default") : profile) + "/settings.conf";
    std::vector<std::string> folders;
    if (std::string config = ConfigHome(); !config.empty()) folders.push_back(config);
    for (std::string& system : ConfigDirs()) folders.push_back(std::move(system));
    for (const std::string& folder : folders)
        if (std::string mode = SavedWallpaperMode(folder + tail); !mode.empty()) return mode;
    return {};
}

const std::string kLxdeLinkPrefix = "lxde-wallpaper-";

// pcmanfm writes the name into its desktop file as it is, but reads it back
// with escapes: a backslash or a line break loses the picture at the next
// login.
bool IsPlainForLxde(const std::string& path) {
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    return true;
}

}  // namespace

Status SetLxqtWallpaper(const std::string& path) {
    // Without its desktop, pcmanfm-qt takes the picture, changes nothing and
    // still ends with success.
    std::optional<RunningDesktop> desktop = FindRunningDesktop("pcmanfm-qt");
    if (!desktop)
        return Status::Failure("LXQt's desktop is not running (no pcmanfm-qt --desktop), so its wallpaper cannot be set",
                               FailureKind::DesktopNotRunning);
    std::vector<std::string> argv = {"pcmanfm-qt", "--set-wallpaper", path};
    // "none" keeps the picture but shows only the colour.
    std::string mode = LxqtWallpaperMode(desktop->profile);
    if (mode.empty() || mode == "none") argv.push_back("--wallpaper-mode=stretch");
    return RunTool(argv).status;
}

Status SetLxdeWallpaper(const std::string& path) {
    // Without its desktop, pcmanfm waits for one for ever.
    if (!FindRunningDesktop("pcmanfm"))
        return Status::Failure("LXDE's desktop is not running (no pcmanfm --desktop), so its wallpaper cannot be set",
                               FailureKind::DesktopNotRunning);
    std::string name = path;
    if (!IsPlainForLxde(path))
        if (Status made = MakePersistentLink(path, kLxdeLinkPrefix, name); !made) return made;
    Status status = RunTool({"pcmanfm", "--set-wallpaper=" + name, "--wallpaper-mode=crop"}).status;
    if (status && name != path) RemoveOtherPersistentLinks(kLxdeLinkPrefix, name);
    return status;
}

}  // namespace hinatamado::platform::freedesktop
