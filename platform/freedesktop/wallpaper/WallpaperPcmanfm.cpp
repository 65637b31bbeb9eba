#include <algorithm>
#include <fstream>

#include "platform/freedesktop/wallpaper/DesktopProcesses.h"
#include "platform/freedesktop/wallpaper/PersistentLink.h"
#include "platform/freedesktop/system/UserFolders.h"
#include "platform/freedesktop/wallpaper/UprightCopy.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// `key` of [Desktop] in one of pcmanfm-qt's settings files; "" when the
// file or the key is not there.
std::string SavedDesktopValue(const std::string& file, const std::string& key) {
    std::ifstream settings(file);
    bool inDesktop = false;
    for (std::string line; std::getline(settings, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') inDesktop = line == "[Desktop]";
        else if (inDesktop && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// The user's own file wins; the system's folders hold the desktop's defaults.
std::string LxqtDesktopValue(const std::string& profile, const std::string& key) {
    std::string tail = "/pcmanfm-qt/" + (profile.empty() ? std::string("default") : profile) + "/settings.conf";
    std::vector<std::string> folders;
    if (std::string config = ConfigHome(); !config.empty()) folders.push_back(config);
    for (std::string& system : ConfigDirs()) folders.push_back(std::move(system));
    for (const std::string& folder : folders)
        if (std::string value = SavedDesktopValue(folder + tail, key); !value.empty()) return value;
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
    std::string mode = LxqtDesktopValue(desktop->profile, "WallpaperMode");
    if (mode.empty() || mode == "none") argv.push_back("--wallpaper-mode=stretch");
    return RunTool(argv).status;
}

// pcmanfm-qt 1.2 draws one window over the whole X screen: one picture
// composed of every monitor's own, of the window's size, shows each exactly
// on its monitor in any of its filling modes. pcmanfm 1.3 (LXDE) draws a window for each monitor but its
// command line sets the first monitor's picture only: it shows one picture
// on every monitor, as before.
Status SetPcmanfmWallpapers(DesktopSession session, const std::vector<MonitorPicture>& pictures) {
    if (session != DesktopSession::Lxqt) return Status::Failure("the desktop shows one picture on every monitor");
    if (!FindRunningDesktop("pcmanfm-qt"))
        return Status::Failure("LXQt's desktop is not running (no pcmanfm-qt --desktop), so its wallpaper cannot be set",
                               FailureKind::DesktopNotRunning);
    // The window starts at the screen's corner.
    int32_t right = 0, bottom = 0;
    for (const MonitorPicture& picture : pictures)
        right = std::max(right, picture.monitor.rect.right), bottom = std::max(bottom, picture.monitor.rect.bottom);
    std::vector<ComposedPart> parts;
    for (const MonitorPicture& picture : pictures) parts.push_back({picture.path, picture.monitor.rect});
    std::string composed;
    if (Status made = ComposedPictureForDesktop(parts, right, bottom, composed); !made) return made;
    return SetLxqtWallpaper(composed);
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
