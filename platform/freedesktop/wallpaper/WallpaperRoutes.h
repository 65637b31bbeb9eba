#pragma once
// The ways of setting the session's wallpaper, one per kind of desktop.
// Every route takes an absolute path to an existing picture file.
#include <string>
#include <vector>

#include "platform/Status.h"
#include "platform/freedesktop/wallpaper/DesktopSession.h"

namespace hinatamado::platform::freedesktop {

// The one routine behind SetWallpaperBitmap and the Active Desktop object:
// makes `path` the wallpaper of the session the environment names.
Status SetSessionWallpaper(const std::string& path);

enum class GSettingsValue { FileUri, PlainPath };

// Sets `key` of `schema` (and `key`-dark where the schema has it) to the
// picture. A schema that is not installed is a failure, never an abort.
Status SetWallpaperThroughGSettings(const char* schema, const char* key, GSettingsValue form,
                                    const std::string& path);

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

struct ToolRun {
    Status status;       // failed when the tool is missing or exits non-zero
    std::string output;  // what it wrote to standard output
};

// Runs a program found through PATH with exactly these arguments (no shell),
// standard input from /dev/null, and waits for it.
ToolRun RunTool(const std::vector<std::string>& argv);

}  // namespace hinatamado::platform::freedesktop
