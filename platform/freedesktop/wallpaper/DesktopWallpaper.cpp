/*
 * Sets the wallpaper of the running desktop session, either one picture for the whole desktop or
 * one for each monitor. SessionDesktop hands out two objects that only store paths until they are
 * applied: SessionActiveDesktop passes its single path to SetSessionWallpaper,
 * SessionDesktopWallpaper its list to SetSessionWallpapers. SetSessionWallpaper works out the
 * session anew on each call, checks the file and picks the route that fits; the monitor object
 * keeps the session it was created with.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/NativeFacilities.h"
#include "platform/freedesktop/pictures/PictureDecoder.h"
#include "platform/freedesktop/wallpaper/UprightCopy.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// The desktop keeps the name, not the picture, so it needs a full path that
// still means the same file to a program started elsewhere.
std::string AbsolutePath(const std::string& path) {
    // An empty path stays empty instead of turning into the current folder, so callers can still
    // tell that no picture was given.
    if (path.empty() || path.front() == '/') return path;
    std::string folder;
    // With a null buffer and size 0 the C library allocates a buffer as long as the path needs,
    // which has to be released with free.
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        free(cwd);
    }
    // Without a known current folder the path goes back still relative.
    if (folder.empty()) return path;
    // In /home/u, "a.png" becomes "/home/u/a.png"; in the root folder, which already ends in a
    // slash, it becomes "/a.png".
    return folder + (folder.back() == '/' ? "" : "/") + path;
}

// On Linux every desktop shows the picture itself, so there is nothing to
// switch on and the object only carries the path to ApplyChanges.
class SessionActiveDesktop final : public ActiveDesktop {
public:
    Status ApplyChanges(uint32_t) override {
        if (!wallpaper_) return Status::Ok();
        std::string path = *wallpaper_;
        // Emptied before the change is tried, so a second ApplyChanges returns Ok and does
        // nothing, even when the first one failed.
        wallpaper_.reset();
        return SetSessionWallpaper(path);
    }
    Status SetWallpaper(const std::string& path, uint32_t) override {
        wallpaper_ = path;
        return Status::Ok();
    }
    // Both flags read as 1 whatever SetDesktopItemOptions was given, since that call accepts its
    // options and keeps none.
    Status GetDesktopItemOptions(ComponentsOpt& options, uint32_t) override {
        options.fEnableComponents = 1;
        options.fActiveDesktop = 1;
        return Status::Ok();
    }
    Status SetDesktopItemOptions(const ComponentsOpt&, uint32_t) override { return Status::Ok(); }

private:
    // Unset means nothing to apply; a stored empty string still counts as a request and makes
    // SetSessionWallpaper fail.
    std::optional<std::string> wallpaper_;
};

}  // namespace

// The pointer refers to a static constant, so it stays valid and nobody frees it. Null means the
// session has no GSettings route here. MATE's key takes a plain path, the other two a file URI.
const GSettingsBackground* GSettingsBackgroundOf(DesktopSession session) {
    static constexpr GSettingsBackground kGnome{"org.gnome.desktop.background", "picture-uri", GSettingsValue::FileUri};
    static constexpr GSettingsBackground kCinnamon{"org.cinnamon.desktop.background", "picture-uri",
                                                   GSettingsValue::FileUri};
    static constexpr GSettingsBackground kMate{"org.mate.background", "picture-filename", GSettingsValue::PlainPath};
    switch (session) {
    case DesktopSession::GnomeSettings: return &kGnome;
    case DesktopSession::CinnamonSettings: return &kCinnamon;
    case DesktopSession::MateSettings: return &kMate;
    default: return nullptr;
    }
}

namespace {

// The session's monitors, each picture kept until Apply hands them all to
// the session's route in one change.
class SessionDesktopWallpaper final : public DesktopWallpaper {
public:
    // pictures_ is sized from the member monitors_, as the parameter has been moved from by then.
    // This relies on monitors_ being declared before pictures_.
    SessionDesktopWallpaper(DesktopSession session, std::vector<SessionMonitor> monitors)
        : session_(session), monitors_(std::move(monitors)), pictures_(monitors_.size()) {}
    Status GetMonitorDevicePathCount(uint32_t& count) override {
        count = static_cast<uint32_t>(monitors_.size());
        return Status::Ok();
    }
    Status GetMonitorDevicePathAt(uint32_t index, std::string& monitorId) override {
        if (index >= monitors_.size()) return Status::Failure("no such monitor");
        monitorId = monitors_[index].name;
        return Status::Ok();
    }
    Status GetMonitorRECT(const std::string& monitorId, MonitorRect& rect) override {
        const size_t at = Find(monitorId);
        if (at == monitors_.size()) return Status::Failure(monitorId + ": no such monitor");
        rect = monitors_[at].rect;
        return Status::Ok();
    }
    Status SetWallpaper(const std::string& monitorId, const std::string& path) override {
        const size_t at = Find(monitorId);
        if (at == monitors_.size()) return Status::Failure(monitorId + ": no such monitor");
        // Made absolute now, so a later change of the current folder does not matter. An empty
        // path clears the monitor's entry. Whether the file exists is only checked on Apply.
        pictures_[at] = AbsolutePath(path);
        return Status::Ok();
    }
    Status Apply() override {
        std::vector<MonitorPicture> pictures;
        // Monitors without a picture are left out: with three monitors and pictures for the first
        // and last, the route gets two entries. With none set the list is empty and
        // SetSessionWallpapers fails.
        for (size_t i = 0; i < monitors_.size(); ++i)
            if (!pictures_[i].empty()) pictures.push_back({monitors_[i], pictures_[i]});
        return SetSessionWallpapers(session_, pictures);
    }

private:
    // Returns the index of the first monitor with that name, or monitors_.size() when there is
    // none, which callers must test before indexing.
    size_t Find(const std::string& monitorId) const {
        size_t at = 0;
        while (at < monitors_.size() && monitors_[at].name != monitorId) ++at;
        return at;
    }

    DesktopSession session_;
    std::vector<SessionMonitor> monitors_;
    // Runs parallel to monitors_: the same index is the same monitor, and "" means no picture
    // chosen.
    std::vector<std::string> pictures_;
};

class SessionDesktop final : public Desktop {
public:
    bool UprightPictureSize(const std::string& path, int& width, int& height) override {
        PictureSize size;
        if (!UprightPictureFileSize(path, size)) return false;
        width = size.width, height = size.height;
        return true;
    }
    Status SetWallpaperBitmap(const std::string& path) override { return SetSessionWallpaper(path); }
    std::unique_ptr<ActiveDesktop> CreateActiveDesktop(Status& status) override {
        status = Status::Ok();
        return std::make_unique<SessionActiveDesktop>();
    }
    // The desktops kept in GSettings say which colour shows around and
    // behind the picture; the others do not.
    std::string BackgroundColour() override {
        const GSettingsBackground* settings = GSettingsBackgroundOf(ChooseDesktopSession(SessionEnvironmentOfProcess()));
        return settings ? ReadGSettingsText(settings->schema, "primary-color") : std::string();
    }
    std::unique_ptr<DesktopWallpaper> CreateDesktopWallpaper(Status& status) override {
        const DesktopSession session = ChooseDesktopSession(SessionEnvironmentOfProcess());
        std::vector<SessionMonitor> monitors = SessionMonitors(session);
        // When the session names no monitors, the base class decides both the result and the
        // status.
        if (monitors.empty()) return Desktop::CreateDesktopWallpaper(status);
        status = Status::Ok();
        return std::make_unique<SessionDesktopWallpaper>(session, std::move(monitors));
    }
};

}  // namespace

Status SetSessionWallpaper(const std::string& requested) {
    if (requested.empty()) return Status::Failure("no picture given");
    std::string path = AbsolutePath(requested);
    struct stat st {};
    // stat follows links, so a link to a regular file passes while a folder or a dangling link
    // fails.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status::Failure(path + ": no such picture file", FailureKind::MissingFile);

    DesktopSession session = ChooseDesktopSession(SessionEnvironmentOfProcess());
    // The root window is drawn by the program's own decoder, which shows a
    // picture whole or not at all.
    if (session == DesktopSession::X11RootWindow) return SetRootWindowWallpaper(path);
    if (session == DesktopSession::NoSession) return Status::Failure("no desktop session");
    std::string shown;
    // The desktop may be given another path than the one asked for, so the routes below use
    // `shown`. A failure here returns before any setting is touched.
    if (Status handed = PathForDesktop(path, PictureReadingOf(session), shown); !handed) return handed;
    path = shown;
    switch (session) {
    case DesktopSession::GnomeSettings:
    case DesktopSession::CinnamonSettings:
    case DesktopSession::MateSettings: {
        // Not checked for null: these three cases must remain ones that GSettingsBackgroundOf
        // answers.
        const GSettingsBackground* settings = GSettingsBackgroundOf(session);
        return SetWallpaperThroughGSettings(settings->schema, settings->pictureKey, settings->form, path);
    }
    case DesktopSession::Plasma:
    case DesktopSession::Xfce:
    case DesktopSession::Lxqt:
    case DesktopSession::Lxde:
    case DesktopSession::Sway:
    case DesktopSession::OtherWayland:
        return SetWallpaperThroughTool(session, path);
    // Both have already returned above; they are listed so that the switch names every session.
    case DesktopSession::X11RootWindow:
    case DesktopSession::NoSession:
        break;
    }
    return Status::Failure("no desktop session");
}

}  // namespace hinatamado::platform::freedesktop

namespace hinatamado::platform {
std::unique_ptr<Desktop> CreateNativeDesktop() { return std::make_unique<freedesktop::SessionDesktop>(); }
}  // namespace hinatamado::platform
