#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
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


// swaybg with these outputs and pictures ("-o NAME -i PATH -m fill" each)
// replaces the one an earlier change started.
Status StartSwaybg(const std::vector<std::pair<std::string, std::string>>& outputPictures) {
    std::string program = FindProgramInPath("swaybg");
    if (program.empty())
        return Status::Failure("this Wayland compositor is not supported: it is not GNOME, KDE Plasma or sway, "
                               "and swaybg is not installed");
    std::string folder = RuntimeFolder();
    if (folder.empty()) return Status::Failure("no private runtime folder to keep track of swaybg");
    std::string file = folder + "/swaybg.pid";
    StartedSwaybg previous = ReadStarted(file);

    std::vector<std::string> argv = {program};
    for (const auto& [output, path] : outputPictures) argv.insert(argv.end(), {"-o", output, "-i", path, "-m", "fill"});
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

}  // namespace

Status SetSwaybgWallpaper(const std::string& path) { return StartSwaybg({{"*", path}}); }

Status SetSwaybgWallpapers(const std::vector<MonitorPicture>& pictures) {
    std::vector<std::pair<std::string, std::string>> outputPictures;
    for (const MonitorPicture& picture : pictures) outputPictures.push_back({picture.monitor.name, picture.path});
    return StartSwaybg(outputPictures);
}

// wlr-randr's listing: an output's name at the start of its line, then its
// settings indented below it.
std::vector<SessionMonitor> WlrRandrOutputsOfAnswer(const std::string& text) {
    struct Output {
        std::string name;
        bool enabled = true;
        int x = 0, y = 0, width = 0, height = 0, transform = 0;
        double scale = 1;
    };
    std::vector<Output> outputs;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line[0] != ' ') {
            outputs.push_back({line.substr(0, line.find(' '))});
            continue;
        }
        if (outputs.empty()) continue;
        Output& o = outputs.back();
        const size_t text0 = line.find_first_not_of(' ');
        const std::string item = line.substr(text0);
        if (item.rfind("Enabled: ", 0) == 0) {
            o.enabled = item == "Enabled: yes";
        } else if (item.rfind("Position: ", 0) == 0) {
            std::sscanf(item.c_str(), "Position: %d,%d", &o.x, &o.y);
        } else if (item.rfind("Scale: ", 0) == 0) {
            std::sscanf(item.c_str(), "Scale: %lf", &o.scale);
        } else if (item.rfind("Transform: ", 0) == 0) {
            const std::string t = item.substr(11);
            o.transform = (t == "90" || t == "270" || t == "flipped-90" || t == "flipped-270") ? 1 : 0;
        } else if (item.find(" px") != std::string::npos && item.find("current") != std::string::npos) {
            std::sscanf(item.c_str(), "%dx%d", &o.width, &o.height);
        }
    }
    std::vector<SessionMonitor> found;
    for (Output& o : outputs) {
        if (!o.enabled || o.name.empty() || o.width <= 0 || o.height <= 0 || !(o.scale > 0)) continue;
        double width = o.width, height = o.height;
        if (o.transform) std::swap(width, height);
        found.push_back({o.name, {o.x, o.y, o.x + static_cast<int32_t>(width / o.scale + 0.5),
                                  o.y + static_cast<int32_t>(height / o.scale + 0.5)}});
    }
    return found;
}

std::vector<SessionMonitor> WlrRandrOutputs() {
    ToolRun run = RunTool({"wlr-randr"});
    return run.status ? WlrRandrOutputsOfAnswer(run.output) : std::vector<SessionMonitor>{};
}

}  // namespace hinatamado::platform::freedesktop
