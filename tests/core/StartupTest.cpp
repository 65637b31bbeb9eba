/*
 * Runs Main against a scripted process and a recording desktop, and checks whether it changes the
 * wallpaper unattended or opens the window. SetUp points the process at a temporary folder, each
 * test writes a settings file there or leaves it out, and Start runs Main once. The tests then
 * compare the exit code, the window flag, the recorded desktop calls and the failure text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TestPlatform.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"

namespace hinatamado {
namespace {

using testing::WriteFileBytes;

class StartupTest : public ::testing::Test {
protected:
    testing::TestPlatform platform;
    testing::TemporaryFolder folder;
    bool windowOpened = false;
    std::ostringstream failures;

    void SetUp() override {
        platform.fixedProcess.folder = folder.path();
        platform.fixedProcess.configFolder = folder / "config";
    }
    // Clears what the previous run left, so a test can call this repeatedly and check each run
    // alone. The result is Main's exit code; 3 comes from the window callback, which sets it apart
    // from the 0 and 1 of unattended runs.
    int Start(const std::string& arguments) {
        windowOpened = false;
        failures.str("");
        platform.recordingDesktop.log.calls.clear();
        return Main(
            arguments,
            [&] {
                windowOpened = true;
                return 3;
            },
            failures);
    }
};

TEST_F(StartupTest, AnyArgumentBesideASettingsFileMakesOneUnattendedChange) {
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/a.bmp\n");
    for (const char* argument : {"/start", "x"}) {
        EXPECT_EQ(Start(argument), 0);
        EXPECT_FALSE(windowOpened) << argument;
        EXPECT_EQ(platform.recordingDesktop.log.calls, std::vector<std::string>{"bitmap /p/a.bmp"}) << argument;
        EXPECT_EQ(IniFile, folder / "QOVA.ini");
    }
}

TEST_F(StartupTest, WithoutArgumentOrSettingsFileTheWindowOpens) {
    EXPECT_EQ(Start("/start"), 3);
    EXPECT_TRUE(windowOpened);
    // With the file in place, only the empty argument is left as the reason for the window.
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/a.bmp\n");
    EXPECT_EQ(Start(""), 3);
    EXPECT_TRUE(windowOpened);
    EXPECT_TRUE(platform.recordingDesktop.log.calls.empty());
}

TEST_F(StartupTest, AnEarlierInstanceStopsTheUnattendedChangeButNotTheWindow) {
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/a.bmp\n");
    platform.fixedProcess.earlierInstance = true;
    EXPECT_EQ(Start("/start"), 0);
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(platform.recordingDesktop.log.calls.empty());
    EXPECT_EQ(Start(""), 3);
    EXPECT_TRUE(windowOpened);
}

// Nobody watches the logon change, so its failure goes to standard error,
// one line each, and the exit code tells the session it failed.
TEST_F(StartupTest, AFailedUnattendedChangeLeavesOneLineForTheJournal) {
    platform.recordingDesktop.log.applyFails = true;
    WriteFileBytes(folder / "QOVA.ini", "[QOVA]\nSelect=0\n[標準]\n1=/p/a.png\n");
    EXPECT_EQ(Start("/start"), 1);
    EXPECT_EQ(failures.str(), "hinatamado: apply failed\n");

    platform.recordingDesktop.log.applyFails = false;
    EXPECT_EQ(Start("/start"), 0);
    EXPECT_EQ(failures.str(), "");  // success and "nothing eligible" say nothing

    // A line break inside a path comes out as a backslash and an n, so one failure stays one line.
    EXPECT_EQ(FailureLine("/p/two\nlines.png: no such picture file"),
              "hinatamado: /p/two\\nlines.png: no such picture file\n");
}

}  // namespace
}  // namespace hinatamado
