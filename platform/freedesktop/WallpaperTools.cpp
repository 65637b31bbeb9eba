/*
 * Sets the wallpaper by running the desktop's own command line tool. SetWallpaperThroughTool picks
 * the command for the session, and RunTool runs it, waits for it and turns its outcome into a
 * status with a readable reason. XFCE takes several runs, since its settings are listed first and
 * then written one by one. Sway may first need a link with a plain name, because it parses the
 * file name as part of a command.
 */
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "platform/freedesktop/RuntimeFolder.h"
#include "platform/freedesktop/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// Keeps an error text to one line; null gives an empty string.
std::string FirstLine(const char* text) {
    if (!text) return {};
    std::string line(text);
    line = line.substr(0, line.find('\n'));
    return line;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string kXfceChannel = "xfce4-desktop";

// Stops at the first command that fails, so monitors handled before it already have the new
// picture.
Status SetXfceWallpaper(const std::string& path) {
    ToolRun listing = RunTool({"xfconf-query", "-c", kXfceChannel, "-l"});
    if (!listing.status) return listing.status;
    std::vector<std::string> properties = Lines(listing.output);

    // One picture per monitor and workspace; all of them get the new one.
    bool found = false;
    for (const std::string& property : properties) {
        if (!EndsWith(property, "/last-image")) continue;
        found = true;
        ToolRun set = RunTool({"xfconf-query", "-c", kXfceChannel, "-p", property, "-s", path});
        if (!set.status) return set.status;
    }
    if (found) return Status::Ok();

    // A desktop that never had a picture lists its monitors and workspaces
    // only through their other backdrop settings.
    std::vector<std::string> workspaces;
    for (const std::string& property : properties) {
        if (property.rfind("/backdrop/", 0) != 0) continue;
        size_t at = property.find("/workspace");
        if (at == std::string::npos) continue;
        size_t end = property.find('/', at + 1);
        if (end == std::string::npos) continue;
        // Keeps everything up to the slash after the workspace:
        // "/backdrop/screen0/monitor0/workspace0/color-style" gives
        // "/backdrop/screen0/monitor0/workspace0/". Several settings share one such prefix, so
        // duplicates are dropped.
        std::string prefix = property.substr(0, end + 1);
        bool known = false;
        for (const std::string& w : workspaces) known = known || w == prefix;
        if (!known) workspaces.push_back(prefix);
    }
    if (workspaces.empty())
        return Status::Failure("XFCE lists no monitor in " + kXfceChannel + ", so there is no backdrop to set");
    for (const std::string& prefix : workspaces) {
        // The property does not exist yet, so xfconf-query needs -n to create it and -t to know
        // its type.
        ToolRun create = RunTool(
            {"xfconf-query", "-c", kXfceChannel, "-p", prefix + "last-image", "-n", "-t", "string", "-s", path});
        if (!create.status) return create.status;
    }
    return Status::Ok();
}

// Bytes from 0x80 up are let through so that UTF-8 names need no link. Blanks, quotes, "$", "~"
// and other ASCII signs not listed here are refused.
bool IsPlainForSway(const std::string& path) {
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '.' || c == '_' || c == '-' || c == '+' || c >= 0x80;
        if (!plain) return false;
    }
    return true;
}

// swaymsg joins its arguments into one sway command, which sway splits again
// at blanks, ";" and "," and whose file name it expands like a shell word. A
// path with any such character is handed over as a link with a plain name in
// our private runtime folder instead, so it reaches sway as one file name.
Status SwayFileName(const std::string& path, std::string& name) {
    if (IsPlainForSway(path)) {
        name = path;
        return Status::Ok();
    }
    std::string folder = RuntimeFolder();
    if (folder.empty()) return Status::Failure("no private runtime folder for the sway wallpaper link");
    std::string extension;
    // A dot counts only when no slash follows it: "/my.dir/a b" has no extension, while "/x/a
    // b.png" has ".png". An extension with special characters is left out, as it would spoil the
    // plain link name.
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos &&
        IsPlainForSway(path.substr(dot)))
        extension = path.substr(dot);
    std::string link = folder + "/sway-wallpaper" + extension;
    // The link is made under a second name and renamed over the old one, so a reader finds either
    // the old target or the new one, never a gap. A leftover from an interrupted run is removed
    // first, since symlink fails on an existing name.
    std::string fresh = link + ".new";
    unlink(fresh.c_str());
    if (symlink(path.c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), link.c_str()) != 0) {
        unlink(fresh.c_str());
        return Status::Failure("cannot make the sway wallpaper link " + link);
    }
    name = link;
    return Status::Ok();
}

}  // namespace

// `argv` must hold at least the program's name, which is looked up in PATH. No shell is involved,
// so each argument reaches the tool exactly as given. Blocks until the tool ends.
ToolRun RunTool(const std::vector<std::string>& argv) {
    ToolRun run;
    std::vector<char*> arguments;
    // These pointers borrow the strings in `argv`, which outlive the call; the list has to end
    // with a null pointer.
    for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);

    char* out = nullptr;
    char* err = nullptr;
    int waitStatus = 0;
    GError* error = nullptr;
    bool started = g_spawn_sync(nullptr, arguments.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                                &err, &waitStatus, &error);
    // GLib allocates both texts and the caller must release them with g_free; the holders do so on
    // each return path.
    std::unique_ptr<char, decltype(&g_free)> outHolder(out, &g_free);
    std::unique_ptr<char, decltype(&g_free)> errHolder(err, &g_free);
    if (!started) {
        bool missing = error && error->domain == G_SPAWN_ERROR && error->code == G_SPAWN_ERROR_NOENT;
        run.status = Status::Failure(missing ? argv[0] + " is not installed"
                                             : argv[0] + ": " + (error ? error->message : "cannot be started"));
        g_clear_error(&error);
        return run;
    }
    // Output is kept even when the tool then turns out to have failed.
    if (out) run.output = out;
    // The status is left at its default here, which callers read as success.
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) return run;

    std::string why = WIFEXITED(waitStatus) ? "exit status " + std::to_string(WEXITSTATUS(waitStatus))
                                            : "ended by signal " + std::to_string(WTERMSIG(waitStatus));
    std::string detail = FirstLine(err);
    run.status = Status::Failure(argv[0] + " failed (" + why + ")" + (detail.empty() ? "" : ": " + detail));
    return run;
}

Status SetWallpaperThroughTool(DesktopSession session, const std::string& path) {
    switch (session) {
    case DesktopSession::Plasma:
        return RunTool({"plasma-apply-wallpaperimage", path}).status;
    case DesktopSession::Xfce:
        return SetXfceWallpaper(path);
    case DesktopSession::Lxqt:
        return RunTool({"pcmanfm-qt", "--set-wallpaper", path}).status;
    case DesktopSession::Sway: {
        std::string name;
        // `name` is filled only on success, so a failure has to return before the command is
        // built.
        if (Status linked = SwayFileName(path, name); !linked) return linked;
        // The "*" reaches sway as it stands, with no shell to expand it, and there it means every
        // output.
        return RunTool({"swaymsg", "output", "*", "bg", name, "fill"}).status;
    }
    default:
        return Status::Failure(std::string("no wallpaper tool for ") + DesktopSessionName(session));
    }
}

}  // namespace hinatamado::platform::freedesktop
