#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/freedesktop/system/DescriptorWrite.h"
#include "platform/freedesktop/system/PathText.h"
#include "platform/freedesktop/system/RuntimeFolder.h"
#include "platform/freedesktop/wallpaper/DesktopProcesses.h"
#include "platform/freedesktop/wallpaper/ProgramStart.h"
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

// swaybg is this process's own child and runs until a later change or its
// compositor ends it; a program that keeps running (the window) must not
// keep it as a zombie then. When this process ends first, init takes it.
void ReapWhenItEnds(pid_t pid) {
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: it is reaped when this process ends.
    }
}

}  // namespace

Status SetSwaybgWallpaper(const std::string& path) {
    std::string program = FindProgramInPath("swaybg");
    if (program.empty())
        return Status::Failure("this Wayland compositor is not supported: it is not GNOME, KDE Plasma or sway, "
                               "and swaybg is not installed");
    std::string folder = RuntimeFolder();
    if (folder.empty()) return Status::Failure("no private runtime folder to keep track of swaybg");
    std::string file = folder + "/swaybg.pid";
    StartedSwaybg previous = ReadStarted(file);

    std::vector<std::string> argv = {program, "-o", "*", "-i", path, "-m", "fill"};
    StartedProgram started;
    // Its own session: the wallpaper stays when this program, or the
    // terminal that started it, goes away.
    if (int error = StartProgram(argv, ChildOutput::Nowhere, true, started); error != 0)
        return Status::Failure(ErrorText("swaybg", error));
    ReapWhenItEnds(started.pid);
    // The new one first, so the outputs are never left without a picture.
    EndIfStillOurs(previous);
    if (!WriteStarted(file, started.pid)) return Status::Failure("cannot note the swaybg started in " + file);
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
