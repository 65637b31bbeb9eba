#include <ctime>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/NativeFacilities.h"
#include "platform/freedesktop/system/FileReading.h"
#include "platform/freedesktop/system/UserFolders.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// Every timed run's timer, of whichever copy of the program: the user's one
// chain of timed runs.
constexpr const char* kTimerPattern = "hinatamado-follow-*.timer";

// What the session's desktop is told by; the user manager's own
// environment has hardly any of it.
constexpr const char* kSessionVariables[] = {"DISPLAY",   "WAYLAND_DISPLAY", "SWAYSOCK", "XDG_CURRENT_DESKTOP",
                                             "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"};

std::string UtcCalendarText(int64_t utcSeconds) {
    std::time_t moment = static_cast<std::time_t>(utcSeconds);
    std::tm utc {};
    gmtime_r(&moment, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// A transient timer of the user's service manager per run. The timer is
// given in UTC, so a local time that does not exist cannot make it "never",
// and a change of time zone or clock fires it at once: that run then looks
// anew. Each run names its timer afresh, since a run started by a timer
// cannot load a timer of its own timer's name.
class SystemdTimedRuns final : public TimedRuns {
public:
    int64_t UtcNow() override {
        tzset();  // the zone of the moment, not of the process's start
        return static_cast<int64_t>(std::time(nullptr));
    }

    LocalTime LocalTimeAt(int64_t utcSeconds) override {
        std::time_t moment = static_cast<std::time_t>(utcSeconds);
        std::tm local {};
        localtime_r(&moment, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_wday};
    }

    Status ScheduleFollow(const std::string& program, const std::string&, int64_t utcSeconds) override {
        StopTimers();
        int64_t milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
        if (milliseconds <= lastMilliseconds_) milliseconds = lastMilliseconds_ + 1;
        lastMilliseconds_ = milliseconds;
        std::vector<std::string> argv = {
            "systemd-run",
            "--user",
            "--quiet",
            "--collect",
            "--unit=hinatamado-follow-" + std::to_string(utcSeconds) + "-" + std::to_string(milliseconds),
            "--on-calendar=" + UtcCalendarText(utcSeconds),
            "--timer-property=AccuracySec=1s",
            "--timer-property=OnTimezoneChange=yes",
            "--timer-property=OnClockChange=yes"};
        for (const char* name : kSessionVariables)
            if (const char* value = std::getenv(name)) argv.push_back("--setenv=" + std::string(name) + "=" + value);
        argv.push_back(program);
        argv.push_back("/follow");
        ToolRun run = RunTool(argv);
        if (!run.status)
            return Status::Failure("the next timed change is not scheduled: " + run.status.message(),
                                   UserManagerAnswers() ? FailureKind::Other : FailureKind::NoScheduler);
        return Status::Ok();
    }

    void CancelFollow(const std::string&, const std::string&) override { StopTimers(); }

    std::string ReadFollowState() override { return ReadState("follow"); }
    Status WriteFollowState(const std::string& state) override { return WriteState("follow", state); }
    std::string ReadDrawState() override { return ReadState("draw"); }
    Status WriteDrawState(const std::string& state) override { return WriteState("draw", state); }

private:
    static std::string StatePath(const char* name) {
        const std::string home = StateHome();
        return home.empty() ? home : home + "/hinatamado/" + name;
    }
    static std::string ReadState(const char* name) {
        const std::string path = StatePath(name);
        if (path.empty()) return {};
        FileContent content = ReadFileAtMost(path, kMostFollowStateBytes);
        return content.outcome == ReadOutcome::Read ? content.bytes : std::string();
    }
    Status WriteState(const char* name, const std::string& state) {
        const std::string path = StatePath(name);
        if (path.empty()) return Status::Failure("no home folder for the state of the timed changes");
        if (Status made = CreateFolderChain(StateHome() + "/hinatamado"); !made) return made;
        Status status;
        std::unique_ptr<FileLock> lock = files_->LockForUpdate(path, status);
        if (!status) return status;
        return files_->ReplaceAtomically(path, state);
    }

    // Asked only once a timer was refused: whether a user manager is there
    // to refuse it, or none answers at all (a session started without one).
    static bool UserManagerAnswers() { return RunTool({"systemctl", "--user", "show", "--property=Version"}).status.ok(); }
    // None running, or no user manager at all, leaves nothing to stop.
    static void StopTimers() { RunTool({"systemctl", "--user", "stop", kTimerPattern}); }

    std::unique_ptr<Files> files_ = CreateNativeFiles();
    int64_t lastMilliseconds_ = 0;
};

}  // namespace
}  // namespace hinatamado::platform::freedesktop

namespace hinatamado::platform {
std::unique_ptr<TimedRuns> CreateNativeTimedRuns() { return std::make_unique<freedesktop::SystemdTimedRuns>(); }
}  // namespace hinatamado::platform
