#include <gtest/gtest.h>

#include <sstream>

#include "TestPlatform.h"
#include "core/FollowChange.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "tests/support/ScopedEnvironment.h"

namespace hinatamado {
namespace {

using testing::WriteFileBytes;

// The start-up and timed runs of Main, on the recording platform: the real
// settings file and start-up entry in a temporary folder, a fixed local time
// (Wednesday, 17 August 2005) that the recorded timed runs' UTC clock matches.
class FollowChangeTest : public ::testing::Test {
protected:
    testing::TestPlatform platform;
    testing::TemporaryFolder folder;
    testing::ScopedEnvironment config{"XDG_CONFIG_HOME", folder / "config"};
    std::ostringstream failures;
    testing::RecordingTimedRuns& timed = platform.recordingTimedRuns;

    void SetUp() override {
        platform.fixedProcess.folder = folder.path();
        platform.fixedProcess.configFolder = folder / "config";
        SwitchOn(true);
    }
    void SwitchOn(bool on) {
        const std::string entry = StartupEntryPath();
        ASSERT_FALSE(entry.empty());
        if (on) {
            platform.files().CreateFolders(folder / "config/autostart");
            WriteFileBytes(entry, "[Desktop Entry]\n");
        } else {
            platform.files().Remove(entry);
        }
    }
    void At(int hour, int minute) {
        platform.fixedProcess.now.hour = hour;
        platform.fixedProcess.now.minute = minute;
        timed.utcNow = 1124236800 + hour * 3600 + minute * 60;  // 2005-08-17 UTC
    }
    // The wallpapers the run set; a run whose change fails ends with 1.
    std::vector<std::string> Run(const std::string& argument, int status = 0) {
        failures.str("");
        platform.recordingDesktop.log.calls.clear();
        timed.calls.clear();
        EXPECT_EQ(Main(argument, [] { return 3; }, failures), status);
        return platform.recordingDesktop.Wallpapers();
    }
    // The run scheduled for `hour`:`minute`, `days` after today.
    std::string Scheduled(int hour, int minute, int days = 0) {
        return "follow " + folder / "hinatamado" + " " + folder.path() + "/ " +
               std::to_string(1124236800 + days * 86400 + hour * 3600 + minute * 60);
    }
};

using Wallpapers = std::vector<std::string>;

TEST_F(FollowChangeTest, ChangesOnlyWhenTheEligibleSetChangedPreferringTheNewcomers) {
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/day.bmp<<,9-17,\n2=/p/any.bmp\n");
    At(8, 30);
    EXPECT_EQ(Run("/start"), Wallpapers{"bitmap /p/any.bmp"});
    EXPECT_EQ(timed.calls, std::vector<std::string>{Scheduled(9, 0)});
    At(8, 45);  // a clock change fired the timer early: the same set
    EXPECT_EQ(Run("/follow"), Wallpapers{});
    EXPECT_EQ(timed.calls, std::vector<std::string>{Scheduled(9, 0)});
    At(9, 0);
    EXPECT_EQ(Run("/follow"), Wallpapers{"bitmap /p/day.bmp"});  // the one just eligible
    EXPECT_EQ(timed.calls, std::vector<std::string>{Scheduled(18, 0)});
    At(9, 30);
    EXPECT_EQ(Run("/follow"), Wallpapers{});
    At(18, 0);  // the picture set last is no longer eligible
    EXPECT_EQ(Run("/follow"), Wallpapers{"bitmap /p/any.bmp"});
    EXPECT_EQ(timed.calls, std::vector<std::string>{Scheduled(9, 0, 1)});
    EXPECT_EQ(failures.str(), "");
}

TEST_F(FollowChangeTest, TheStateIsStoredOnlyAfterASuccessfulChangeAndNeverInTheSettingsFile) {
    const std::string settings = "[QOVA]\nSelect=0\n[標準]\n1=/p/day.png<<,9-17,\n";
    WriteFileBytes(folder / "QOVA.ini", settings);
    At(10, 0);
    platform.recordingDesktop.log.applyFails = true;
    EXPECT_EQ(Run("/follow", 1), Wallpapers{"wallpaper /p/day.png"});
    EXPECT_EQ(failures.str(), "hinatamado: apply failed\n");
    EXPECT_EQ(timed.state, "");
    platform.recordingDesktop.log.applyFails = false;
    EXPECT_EQ(Run("/follow"), Wallpapers{"wallpaper /p/day.png"});  // tried again
    EXPECT_EQ(FollowStateFrom(timed.state), (FollowState{"/p/day.png", {"/p/day.png"}}));
    EXPECT_EQ(Run("/follow"), Wallpapers{});
    EXPECT_EQ(testing::ReadFileBytes(folder / "QOVA.ini"), settings);
}

// Nobody answers a box at nine o'clock: the timed run sets the picture as if
// the Active Desktop question had been answered No. The start-up change asks.
TEST_F(FollowChangeTest, ATimedRunAsksNothing) {
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/a.jpg\n");
    platform.recordingDesktop.log.enableComponents = 0;
    EXPECT_EQ(Run("/follow"), Wallpapers{"wallpaper /p/a.jpg"});
    EXPECT_TRUE(platform.scriptedDialogs.shown.empty());
    EXPECT_EQ(platform.recordingDesktop.log.calls,
              (std::vector<std::string>{"create", "get", "wallpaper /p/a.jpg", "apply 7"}));
    timed.state.clear();
    EXPECT_EQ(Run("/start"), Wallpapers{"wallpaper /p/a.jpg"});
    EXPECT_EQ(platform.scriptedDialogs.shown.size(), 1u);
}

TEST_F(FollowChangeTest, AnOpenWindowStopsTheChangeButNotTheNextRun) {
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/day.bmp<<,9-17,\n");
    platform.fixedProcess.earlierInstance = true;
    At(9, 0);
    EXPECT_EQ(Run("/follow"), Wallpapers{});
    EXPECT_EQ(timed.calls, std::vector<std::string>{Scheduled(18, 0)});
    EXPECT_EQ(Run("/start"), Wallpapers{});  // as ever: ends at once
    EXPECT_TRUE(timed.calls.empty());
}

TEST_F(FollowChangeTest, WithTheStartupSwitchOffNothingIsScheduled) {
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/day.bmp<<,9-17,\n");
    SwitchOn(false);
    At(9, 0);
    EXPECT_EQ(Run("/follow"), Wallpapers{});  // a run left behind changes nothing
    EXPECT_TRUE(timed.calls.empty());
    EXPECT_EQ(Run("/start"), Wallpapers{"bitmap /p/day.bmp"});
    EXPECT_TRUE(timed.calls.empty());
    EXPECT_EQ(timed.state, "");
}

// Without a settings file any other argument opens the window; a timer that
// fires after the file has gone must not.
TEST_F(FollowChangeTest, ATimedRunWithoutASettingsFileOpensNoWindow) {
    failures.str("");
    EXPECT_EQ(Main("/follow", [] { return 3; }, failures), 0);
    EXPECT_TRUE(timed.calls.empty());
    EXPECT_TRUE(platform.recordingDesktop.Wallpapers().empty());
}

TEST_F(FollowChangeTest, TheNextRunIsAtLeastFiveSecondsAheadAndAFailureIsOneLine) {
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/day.bmp<<,9-14,\n");
    At(14, 59);
    timed.utcNow += 58;  // 14:59:58; the change is at 15:00:00
    Run("/follow");
    EXPECT_EQ(timed.calls, std::vector<std::string>{"follow " + folder / "hinatamado" + " " + folder.path() +
                                                    "/ " + std::to_string(timed.utcNow + 5)});
    timed.scheduleFails = true;
    Run("/follow");
    EXPECT_EQ(failures.str(), "hinatamado: no scheduler\n");
}

TEST(FollowStateTest, ReadsBackWhatItWroteAndNothingElse) {
    const FollowState state{"/p/a b.png", {"/p/a b.png", "/p/日本.jpg"}};
    EXPECT_EQ(FollowStateFrom(FollowStateText(state)), state);
    EXPECT_EQ(FollowStateFrom(FollowStateText({"", {}})), FollowState{});
    for (const char* text : {"", "garbage\n", "hinatamado follow state 1\n/p/a.png", "hinatamado follow state 2\nx\n"})
        EXPECT_EQ(FollowStateFrom(text), FollowState{}) << text;
}

}  // namespace
}  // namespace hinatamado
