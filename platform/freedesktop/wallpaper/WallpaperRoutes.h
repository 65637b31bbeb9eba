#pragma once
// The ways of setting the session's wallpaper, one per kind of desktop.
// Every route takes an absolute path to an existing picture file.
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Status.h"
#include "platform/freedesktop/wallpaper/DesktopSession.h"

namespace hinatamado::platform::freedesktop {

// The one routine behind SetWallpaperBitmap and the Active Desktop object:
// makes `path` the wallpaper of the session the environment names.
Status SetSessionWallpaper(const std::string& path);

enum class GSettingsValue { FileUri, PlainPath };

// Sets `key` of `schema` (and `key`-dark where the schema has it) to the
// picture. A schema that is not installed is a failure, never an abort.
// With `pictureOptions`, picture-options becomes that in the same change;
// without, 'none' becomes 'zoom', and 'spanned' too where the picture it
// spanned was one composed by this program of every monitor's own.
Status SetWallpaperThroughGSettings(const char* schema, const char* key, GSettingsValue form,
                                    const std::string& path, const char* pictureOptions = nullptr);

// The background settings of the desktops kept in GSettings; nullptr for
// the others.
struct GSettingsBackground {
    const char* schema;
    const char* pictureKey;
    GSettingsValue form;
};
const GSettingsBackground* GSettingsBackgroundOf(DesktopSession session);

// The text of `key` of `schema`; "" when the schema or the key is missing.
std::string ReadGSettingsText(const char* schema, const char* key);

// Plasma, XFCE, LXQt, LXDE, sway and the other wlroots compositors: their
// own command-line tools.
Status SetWallpaperThroughTool(DesktopSession session, const std::string& path);

Status SetPlasmaWallpaper(const std::string& path);
// Creates the backdrops xfdesktop will read when it has not run yet.
Status SetXfceWallpaper(const std::string& path);
// Fail when the file manager's desktop is not running.
Status SetLxqtWallpaper(const std::string& path);
Status SetLxdeWallpaper(const std::string& path);
// Starts swaybg, detached, and ends the one an earlier change started.
Status SetSwaybgWallpaper(const std::string& path);

// Plain X11: a pixmap of the screen, each monitor covered by the picture on
// its own, becomes the root window's background and stays after the process
// ends.
Status SetRootWindowWallpaper(const std::string& path);

// A picture for each monitor. The monitors as the session's route names
// them (its RandR monitor, XFCE's monitor property, sway's output), in the
// desktop's order; empty where the route shows one picture on every monitor.
struct SessionMonitor {
    std::string name;
    MonitorRect rect;
};
std::vector<SessionMonitor> SessionMonitors(DesktopSession session);

struct MonitorPicture {
    SessionMonitor monitor;
    std::string path;  // absolute, an existing picture file
};
// Each monitor its own picture, in one change of the session's wallpaper.
Status SetSessionWallpapers(DesktopSession session, const std::vector<MonitorPicture>& pictures);

// The routes' own monitors, and their pictures set one monitor each.
std::vector<SessionMonitor> X11Monitors();        // RandR monitors of $DISPLAY
std::vector<SessionMonitor> SwayOutputs();        // swaymsg -t get_outputs
std::vector<SessionMonitor> GnomeWaylandMonitors();  // the compositor's display configuration
std::vector<SessionMonitor> SwayOutputsOfAnswer(const std::string& json);  // the active outputs sway names
std::vector<SessionMonitor> WlrRandrOutputs();       // wlr-randr, on other wlroots compositors
std::vector<SessionMonitor> WlrRandrOutputsOfAnswer(const std::string& text);
std::vector<SessionMonitor> XfceMonitors();          // the RandR monitors xfdesktop names, by output
std::vector<SessionMonitor> PlasmaScreens();         // Plasma's own screens, by their number
Status SetRootWindowWallpapers(const std::vector<MonitorPicture>& pictures);
Status SetXfceWallpapers(const std::vector<MonitorPicture>& pictures);
Status SetSwayWallpapers(const std::vector<MonitorPicture>& pictures);
Status SetSwaybgWallpapers(const std::vector<MonitorPicture>& pictures);
Status SetPcmanfmWallpapers(DesktopSession session, const std::vector<MonitorPicture>& pictures);
Status SetPlasmaWallpapers(const std::vector<MonitorPicture>& pictures);
// GNOME family, Cinnamon, MATE: one picture composed of the monitors'
// layout, shown spanned over them.
Status SetSpannedWallpaper(DesktopSession session, const std::vector<MonitorPicture>& pictures);

struct ToolRun {
    Status status;       // failed when the tool is missing or exits non-zero
    std::string output;  // what it wrote to standard output
};

// Runs a program found through PATH with exactly these arguments (no shell),
// standard input from /dev/null, and waits for it.
ToolRun RunTool(const std::vector<std::string>& argv);

}  // namespace hinatamado::platform::freedesktop
