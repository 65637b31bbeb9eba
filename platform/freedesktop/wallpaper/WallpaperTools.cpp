#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <cstdio>
#include <memory>

#include "platform/freedesktop/system/PathText.h"
#include "platform/freedesktop/system/RuntimeFolder.h"
#include "platform/freedesktop/wallpaper/ProgramStart.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

std::string FirstLine(const char* text) {
    if (!text) return {};
    std::string line(text);
    line = line.substr(0, line.find('\n'));
    return line;
}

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
// path with any such character is handed over as a link with a plain path in
// our private runtime folder instead, so it reaches sway as one file name;
// when the runtime folder's own path is not plain, the user's temporary
// folder holds the link.
Status SwayFileName(const std::string& path, std::string& name, const std::string& linkName = "sway-wallpaper") {
    if (IsPlainForSway(path)) {
        name = path;
        return Status::Ok();
    }
    std::string extension;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos &&
        IsPlainForSway(path.substr(dot)))
        extension = path.substr(dot);
    std::string link;
    for (const std::string& folder : {RuntimeFolder(), UserTemporaryFolder()}) {
        if (folder.empty() || !IsPlainForSway(folder + "/" + linkName + extension)) continue;
        link = folder + "/" + linkName + extension;
        break;
    }
    if (link.empty()) return Status::Failure("no private folder with a plain path for the sway wallpaper link");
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

namespace {

// A desktop tool that never returns must not keep the logon change waiting
// for ever.
constexpr auto kToolTime = std::chrono::seconds(30);

// Reads what is there on the open descriptors, waiting at most `wait`;
// a descriptor at its end is closed and set to -1.
void ReadAvailable(int (&fds)[2], std::string* (&sinks)[2], int waitMilliseconds) {
    pollfd polls[2];
    int count = 0;
    for (int i = 0; i < 2; ++i)
        if (fds[i] >= 0) polls[count++] = {fds[i], POLLIN, 0};
    if (count == 0 || poll(polls, static_cast<nfds_t>(count), waitMilliseconds) <= 0) return;
    for (int p = 0; p < count; ++p) {
        if (!polls[p].revents) continue;
        int i = polls[p].fd == fds[0] ? 0 : 1;
        char buffer[4096];
        ssize_t n = read(fds[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(fds[i]);
            fds[i] = -1;
        }
    }
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& argv) {
    ToolRun run;
    StartedProgram started;
    if (int error = StartProgram(argv, ChildOutput::Pipes, false, started); error != 0) {
        run.status = Status::Failure(error == ENOENT ? argv[0] + " is not installed" : ErrorText(argv[0], error));
        return run;
    }
    const pid_t pid = started.pid;
    int fds[2] = {started.output, started.errors};

    std::string err;
    std::string* sinks[2] = {&run.output, &err};
    const auto deadline = std::chrono::steady_clock::now() + kToolTime;
    int waitStatus = 0;
    bool exited = false;
    // Until the tool ends; a helper it leaves behind may keep the pipes
    // open, so its end, not theirs, decides.
    while (!exited) {
        ReadAvailable(fds, sinks, 50);
        pid_t done = waitpid(pid, &waitStatus, WNOHANG);
        exited = done == pid || (done < 0 && errno != EINTR);
        if (!exited && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &waitStatus, 0);
            for (int fd : fds)
                if (fd >= 0) close(fd);
            run.status = Status::Failure(argv[0] + " did not finish within " +
                                         std::to_string(kToolTime.count()) + " seconds");
            return run;
        }
    }
    for (int round = 0; round < 100 && (fds[0] >= 0 || fds[1] >= 0); ++round) ReadAvailable(fds, sinks, 10);
    for (int fd : fds)
        if (fd >= 0) close(fd);

    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) return run;
    std::string why = WIFEXITED(waitStatus) ? "exit status " + std::to_string(WEXITSTATUS(waitStatus))
                                            : "ended by signal " + std::to_string(WTERMSIG(waitStatus));
    std::string detail = FirstLine(err.c_str());
    run.status = Status::Failure(argv[0] + " failed (" + why + ")" + (detail.empty() ? "" : ": " + detail));
    return run;
}

// Each output its picture in one command of sway's, which starts one swaybg
// for them all.
Status SetSwayWallpapers(const std::vector<MonitorPicture>& pictures) {
    // Every output is checked before any link changes (the pictures were
    // before the route was taken): a refused change leaves each output's
    // link as it was.
    for (const MonitorPicture& picture : pictures)
        if (!IsPlainForSway(picture.monitor.name))
            return Status::Failure("sway names an output " + picture.monitor.name + " its commands cannot name");
    std::vector<std::string> argv = {"swaymsg"};
    for (size_t i = 0; i < pictures.size(); ++i) {
        // A link of its own for each output: one link would show the last
        // picture everywhere.
        std::string name;
        if (Status linked = SwayFileName(pictures[i].path, name, "sway-wallpaper-" + std::to_string(i + 1)); !linked)
            return linked;
        if (i > 0) argv.push_back(";");
        argv.insert(argv.end(), {"output", pictures[i].monitor.name, "bg", name, "fill"});
    }
    return RunTool(argv).status;
}

Status SetWallpaperThroughTool(DesktopSession session, const std::string& path) {
    switch (session) {
    case DesktopSession::Plasma:
        return SetPlasmaWallpaper(path);
    case DesktopSession::Xfce:
        return SetXfceWallpaper(path);
    case DesktopSession::Lxqt:
        return SetLxqtWallpaper(path);
    case DesktopSession::Lxde:
        return SetLxdeWallpaper(path);
    case DesktopSession::Sway: {
        std::string name;
        if (Status linked = SwayFileName(path, name); !linked) return linked;
        return RunTool({"swaymsg", "output", "*", "bg", name, "fill"}).status;
    }
    case DesktopSession::OtherWayland:
        return SetSwaybgWallpaper(path);
    default:
        return Status::Failure(std::string("no wallpaper tool for ") + DesktopSessionName(session));
    }
}

}  // namespace hinatamado::platform::freedesktop
