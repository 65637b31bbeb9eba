#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/freedesktop/system/DescriptorWrite.h"
#include "platform/freedesktop/wallpaper/DesktopProcesses.h"
#include "platform/freedesktop/system/RuntimeFolder.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// The swaybg started by an earlier change, as "pid start-time"; it is ended
// only when that number still belongs to the same swaybg.
struct StartedSwaybg {
    pid_t pid = 0;
    std::string startTime;
};

StartedSwaybg ReadStarted(const std::string& file) {
    StartedSwaybg started;
    std::ifstream in(file);
    long pid = 0;
    if (in >> pid >> started.startTime) started.pid = static_cast<pid_t>(pid);
    return started;
}

bool WriteStarted(const std::string& file, pid_t pid) {
    std::optional<ProcessIdentity> identity = IdentityOfOwnProcess(pid);
    if (!identity) return false;
    // Made anew, never opened through a link that stands in its place; one
    // left by an interrupted change is removed first (the link itself).
    std::string fresh = file + ".new";
    if (unlink(fresh.c_str()) != 0 && errno != ENOENT) return false;
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = WriteAll(fd, std::to_string(pid) + ' ' + identity->startTime + '\n');
    if (close(fd) != 0) written = false;
    if (!written || std::rename(fresh.c_str(), file.c_str()) != 0) {
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

void EndIfStillOurs(const StartedSwaybg& started) {
    std::optional<ProcessIdentity> identity = IdentityOfOwnProcess(started.pid);
    if (identity && identity->name == "swaybg" && identity->startTime == started.startTime)
        kill(started.pid, SIGTERM);
}

// Its own session: the wallpaper stays when this program, or the terminal
// that started it, goes away.
void Detach(gpointer) { setsid(); }

}  // namespace

Status SetSwaybgWallpaper(const std::string& path) {
    gchar* found = g_find_program_in_path("swaybg");
    if (!found)
        return Status::Failure("this Wayland compositor is not supported: it is not GNOME, KDE Plasma or sway, "
                               "and swaybg is not installed");
    std::string program = found;
    g_free(found);
    std::string folder = RuntimeFolder();
    if (folder.empty()) return Status::Failure("no private runtime folder to keep track of swaybg");
    std::string file = folder + "/swaybg.pid";
    StartedSwaybg previous = ReadStarted(file);

    std::vector<std::string> argv = {program, "-o", "*", "-i", path, "-m", "fill"};
    std::vector<char*> arguments;
    for (std::string& a : argv) arguments.push_back(a.data());
    arguments.push_back(nullptr);
    GPid pid = 0;
    GError* error = nullptr;
    // Without DO_NOT_REAP_CHILD GLib starts it through an intermediate
    // process, so nobody is left to reap it here.
    bool started = g_spawn_async(nullptr, arguments.data(), nullptr,
                                 static_cast<GSpawnFlags>(G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                          G_SPAWN_STDERR_TO_DEV_NULL),
                                 Detach, nullptr, &pid, &error);
    if (!started) {
        Status failure = Status::Failure("swaybg: " + std::string(error ? error->message : "cannot be started"));
        g_clear_error(&error);
        return failure;
    }
    // The new one first, so the outputs are never left without a picture.
    EndIfStillOurs(previous);
    if (!WriteStarted(file, pid)) return Status::Failure("cannot note the swaybg started in " + file);
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
