// The Linux timed runs: the user manager's tools are stand-ins first in PATH
// that record their arguments, NUL-separated, one file per call (no user
// manager runs here); the state is the real file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "StandInTools.h"
#include "platform/NativeFacilities.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado::platform {
namespace {

using hinatamado::testing::Call;
using hinatamado::testing::ReadFileBytes;
using hinatamado::testing::ScopedEnvironment;
using hinatamado::testing::TemporaryFolder;

// Without a user manager systemd-run and systemctl's questions say so and
// fail; a user manager may also refuse the timer itself.
const std::string kStandInScript = hinatamado::testing::kRecordingStandIn + R"SH(
if [ -n "$FAKE_NO_USER_MANAGER" ] && { [ "${0##*/}" = systemd-run ] || [ "$2" = show ]; }; then
  echo "Failed to connect to bus: No medium found" >&2; exit 1
fi
if [ "${0##*/}" = systemd-run ] && [ -n "$FAKE_TIMER_REFUSED" ]; then
  echo "Failed to start transient timer unit: Unit hinatamado-follow.timer already exists." >&2; exit 1
fi
exit 0
)SH";

class SystemdTimedRunsTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::string log = folder / "log";
    ScopedEnvironment path{"PATH", folder / "bin" + ":/usr/bin:/bin"};
    ScopedEnvironment record{"FAKE_TOOL_LOG", log};
    ScopedEnvironment display{"DISPLAY", std::string(":5")};
    // Unset, as is SWAYSOCK below: the expected command has no --setenv for either, and a value
    // from the session running the tests could add one.
    ScopedEnvironment wayland{"WAYLAND_DISPLAY", std::nullopt};
    ScopedEnvironment sway{"SWAYSOCK", std::nullopt};
    ScopedEnvironment desktop{"XDG_CURRENT_DESKTOP", std::string("XFCE")};
    // The blank shows that a value stays one argument instead of being split.
    ScopedEnvironment authority{"XAUTHORITY", std::string("/home/u/.Xauthority mit Blank")};
    ScopedEnvironment bus{"DBUS_SESSION_BUS_ADDRESS", std::string("unix:path=/run/user/1000/bus")};
    std::unique_ptr<TimedRuns> timed = CreateNativeTimedRuns();

    void SetUp() override {
        std::filesystem::create_directories(folder / "bin");
        std::filesystem::create_directories(log);
        for (const char* tool : {"systemctl", "systemd-run"})
            hinatamado::testing::WriteStandIn(folder / "bin", tool, kStandInScript);
    }
    // Nothing clears the log within a test, so the calls of successive schedules add up.
    std::vector<Call> Calls() { return hinatamado::testing::RecordedCalls(log); }
};

// No shell expands the star here: systemctl gets the pattern itself and matches it against unit
// names, so a timer is stopped without its exact name being known.
const Call kStop = {"systemctl", "--user", "stop", "hinatamado-follow-*.timer"};

TEST_F(SystemdTimedRunsTest, EachScheduleStopsTheEarlierTimersThenStartsOneUnderANewName) {
    const int64_t at = 1775264400;  // 2026-04-04 01:00:00 UTC
    ASSERT_TRUE(timed->ScheduleFollow("/opt/ひなたまど/hinatamado", "/opt/ひなたまど/", at));
    // The same time again on purpose: the part of the name taken from the time is then equal, and
    // only the digits after it can tell the two timers apart.
    ASSERT_TRUE(timed->ScheduleFollow("/opt/ひなたまど/hinatamado", "/opt/ひなたまど/", at));
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], kStop);
    EXPECT_EQ(calls[2], kStop);
    std::vector<std::string> units;
    // Each schedule makes two calls, the stop and then the start, so the starts are at 1 and 3.
    for (const Call& call : {calls[1], calls[3]}) {
        ASSERT_EQ(call.size(), 15u);
        std::smatch unit;
        ASSERT_TRUE(std::regex_match(call[4], unit, std::regex("--unit=hinatamado-follow-1775264400-([0-9]{13})")))
            << call[4];
        units.push_back(call[4]);
        Call rest = call;
        // The name is the one argument that differs between runs; without it the rest can be
        // compared whole, order included.
        rest.erase(rest.begin() + 4);
        EXPECT_EQ(rest, (Call{"systemd-run", "--user", "--quiet", "--collect",
                              "--on-calendar=2026-04-04 01:00:00 UTC", "--timer-property=AccuracySec=1s",
                              "--timer-property=OnTimezoneChange=yes", "--timer-property=OnClockChange=yes",
                              "--setenv=DISPLAY=:5", "--setenv=XDG_CURRENT_DESKTOP=XFCE",
                              "--setenv=XAUTHORITY=/home/u/.Xauthority mit Blank",
                              "--setenv=DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                              "/opt/ひなたまど/hinatamado", "/follow"}));
    }
    EXPECT_NE(units[0], units[1]);  // a timer's own run cannot reuse its name
}

TEST_F(SystemdTimedRunsTest, CancellingStopsTheTimers) {
    timed->CancelFollow("/opt/hinatamado", "/opt/");
    EXPECT_EQ(Calls(), std::vector<Call>{kStop});
}

// The failure is one line; its kind says whether a user manager answered at
// all, which the window names.
TEST_F(SystemdTimedRunsTest, AFailureIsOneLineAndSaysWhetherAUserManagerAnswers) {
    struct Case {
        const char* variable;
        FailureKind kind;
        const char* message;
    } cases[] = {
        {"FAKE_NO_USER_MANAGER", FailureKind::NoScheduler,
         "the next timed change is not scheduled: systemd-run failed (exit status 1): Failed to connect to bus: "
         "No medium found"},
        {"FAKE_TIMER_REFUSED", FailureKind::Other,
         "the next timed change is not scheduled: systemd-run failed (exit status 1): Failed to start transient "
         "timer unit: Unit hinatamado-follow.timer already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Set for one pass only: the script tests FAKE_NO_USER_MANAGER first, so if it were still
        // set, the second case would get the bus message.
        ScopedEnvironment failing(c.variable, std::string("1"));
        // The stop before the start still succeeds, as the script fails only systemd-run and
        // "show"; the message must therefore name systemd-run.
        Status status = timed->ScheduleFollow("/opt/hinatamado", "/opt/", 1775264400);
        ASSERT_FALSE(status);
        // Compared whole, so the line break that echo puts after the tool's message must be gone.
        EXPECT_EQ(status.message(), c.message);
        EXPECT_EQ(status.kind(), c.kind);
    }
}

TEST_F(SystemdTimedRunsTest, TheStateIsAFileOfTheUsersStateFolder) {
    // Keeps the fallback under HOME, used at the end of this test, inside the test's folder.
    ScopedEnvironment home("HOME", folder / "home");
    {
        // Set after the object was made, and changed again below: the state folder has to be
        // looked up at the time of the call, not remembered from creation.
        ScopedEnvironment state("XDG_STATE_HOME", folder / "state");
        // Neither the folder nor the file exists yet; that reads as an empty state, and the write
        // that follows has to create both.
        EXPECT_EQ(timed->ReadFollowState(), "");
        ASSERT_TRUE(timed->WriteFollowState("one\n"));
        EXPECT_EQ(ReadFileBytes(folder / "state/hinatamado/follow"), "one\n");
        EXPECT_EQ(timed->ReadFollowState(), "one\n");
        struct stat info {};
        ASSERT_EQ(stat((folder / "state/hinatamado").c_str(), &info), 0);
        // The mask drops the file type bits; what is left must give access to the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    ScopedEnvironment relative("XDG_STATE_HOME", std::string("state"));  // not absolute: not used
    ASSERT_TRUE(timed->WriteFollowState("two\n"));
    EXPECT_EQ(ReadFileBytes(folder / "home/.local/state/hinatamado/follow"), "two\n");
}

TEST_F(SystemdTimedRunsTest, AStateLargerThanAnyStateReadsAsNoneAndIsReplaced) {
    ScopedEnvironment state("XDG_STATE_HOME", folder / "state");
    ASSERT_TRUE(timed->WriteFollowState("one\n"));
    const std::string file = folder / "state/hinatamado/follow";
    // The bound itself, one byte above it, and 1 TiB, which no reader could take into memory first
    // and measure afterwards.
    for (const uint64_t size : {kMostFollowStateBytes, kMostFollowStateBytes + 1, uint64_t{1} << 40}) {
        // Sparse: the size costs no disk.
        ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(size)), 0);
        // At the bound the whole file comes back, "one\n" and the zero bytes after it; one byte
        // more gives an empty state, not a shortened one.
        EXPECT_EQ(timed->ReadFollowState().size(), size == kMostFollowStateBytes ? size : 0) << size;
    }
    // The file is still 1 TiB long here, so the write must replace it whole: new bytes put over
    // the old start would leave the length, and the state would read as none.
    ASSERT_TRUE(timed->WriteFollowState("two\n"));
    EXPECT_EQ(timed->ReadFollowState(), "two\n");
}

// The draw of the random changes is a file of its own beside the state,
// read within the same bound; neither is the other.
TEST_F(SystemdTimedRunsTest, TheDrawIsAFileBesideTheStateReadWithinTheSameBound) {
    ScopedEnvironment state("XDG_STATE_HOME", folder / "state");
    EXPECT_EQ(timed->ReadDrawState(), "");
    // Both are written before either is read, so a shared file would show the draw's text as the
    // state.
    ASSERT_TRUE(timed->WriteFollowState("follow\n"));
    ASSERT_TRUE(timed->WriteDrawState("draw\n"));
    EXPECT_EQ(ReadFileBytes(folder / "state/hinatamado/draw"), "draw\n");
    EXPECT_EQ(timed->ReadFollowState(), "follow\n");
    EXPECT_EQ(timed->ReadDrawState(), "draw\n");
    const std::string file = folder / "state/hinatamado/draw";
    for (const uint64_t size : {kMostFollowStateBytes, kMostFollowStateBytes + 1, uint64_t{1} << 40}) {
        ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(size)), 0);
        EXPECT_EQ(timed->ReadDrawState().size(), size == kMostFollowStateBytes ? size : 0) << size;
    }
    // The draw is still far over the bound at this point, and the state beside it reads as before:
    // the bound counts for each file on its own.
    EXPECT_EQ(timed->ReadFollowState(), "follow\n");
}

}  // namespace
}  // namespace hinatamado::platform
