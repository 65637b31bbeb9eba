// The desktops driven through their own tools (Plasma, XFCE, LXQt, sway)
// cannot run here; a stand-in of each tool's name first in PATH records the
// arguments it was given, NUL-separated, one file per call.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "HostileNames.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/NativeFacilities.h"
#include "platform/freedesktop/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::DangerousName;
using hinatamado::testing::ReadFileBytes;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::WriteFileBytes;
using Call = std::vector<std::string>;

const char* kStandInScript = R"SH(#!/bin/sh
PATH=/usr/bin:/bin
n=$(ls "$FAKE_TOOL_LOG" | wc -l)
printf '%s\0' "${0##*/}" "$@" > "$FAKE_TOOL_LOG/$(printf %04d "$n")"
if [ "${0##*/}" = xfconf-query ] && [ "$*" = "-c xfce4-desktop -l" ]; then cat "$FAKE_XFCONF_LIST"; fi
if [ -n "$FAKE_TOOL_FAIL" ]; then echo "$FAKE_TOOL_FAIL" >&2; exit 3; fi
if [ -n "$FAKE_TOOL_LINGER" ]; then sleep "$FAKE_TOOL_LINGER" & echo $! > "$FAKE_TOOL_LOG.pid"; fi
exit 0
)SH";

class WallpaperToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        tools_ = folder_ / "bin";
        log_ = folder_ / "log";
        std::filesystem::create_directories(tools_);
        std::filesystem::create_directories(log_);
        std::filesystem::create_directories(folder_ / "run");
        std::filesystem::permissions(folder_ / "run", std::filesystem::perms::owner_all);
        for (const char* tool : {"plasma-apply-wallpaperimage", "pcmanfm-qt", "swaymsg", "xfconf-query"}) {
            std::string script = tools_ + "/" + tool;
            WriteFileBytes(script, kStandInScript);
            std::filesystem::permissions(script, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
        }
        witness_ = folder_ / "executed";
        std::string pictures = folder_ / DangerousName(witness_);
        std::filesystem::create_directories(pictures);
        picture_ = pictures + "/夏 ; $HOME.png";
        WriteFileBytes(picture_, "stand-in tools never open the picture");

        setenv("PATH", tools_.c_str(), 1);
        setenv("FAKE_TOOL_LOG", log_.c_str(), 1);
        setenv("FAKE_XFCONF_LIST", (folder_ / "xfconf-list").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
        unsetenv("FAKE_TOOL_FAIL");
        unsetenv("FAKE_TOOL_LINGER");
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"}) unsetenv(name);
    }

    // Through the Active Desktop object, as the program sets every
    // non-bitmap picture.
    Status ApplyThroughActiveDesktop(const std::string& path) {
        auto desktop = CreateNativeDesktop();
        Status status;
        auto active = desktop->CreateActiveDesktop(status);
        EXPECT_TRUE(status.ok());
        ComponentsOpt options;
        active->GetDesktopItemOptions(options, 0);
        EXPECT_EQ(options.fEnableComponents, 1);
        EXPECT_EQ(options.fActiveDesktop, 1);
        active->SetWallpaper(path, 0);
        return active->ApplyChanges(AD_APPLY_ALL);
    }

    std::vector<Call> Calls() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(log_)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        std::vector<Call> calls;
        for (const std::string& name : names) {
            std::string bytes = ReadFileBytes(name);
            Call call;
            for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
                call.push_back(bytes.substr(start, end - start));
            calls.push_back(call);
        }
        return calls;
    }

    bool Executed() const { return std::filesystem::exists(witness_); }

    TemporaryFolder folder_{"hinatamado-tools"};
    std::string tools_, log_, witness_, picture_;
};

TEST_F(WallpaperToolsTest, ToolGetsThePathAsOneArgument) {
    struct ToolCase {
        const char* currentDesktop;
        std::vector<std::string> argumentsBeforePath;
    };
    const ToolCase cases[] = {
        {"KDE", {"plasma-apply-wallpaperimage"}},
        {"LXQt", {"pcmanfm-qt", "--set-wallpaper"}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.currentDesktop);
        std::filesystem::remove_all(log_);
        std::filesystem::create_directories(log_);
        setenv("XDG_CURRENT_DESKTOP", c.currentDesktop, 1);
        Status status = ApplyThroughActiveDesktop(picture_);
        EXPECT_TRUE(status.ok()) << status.message();
        Call expected = c.argumentsBeforePath;
        expected.push_back(picture_);
        EXPECT_EQ(Calls(), std::vector<Call>{expected});
    }
    EXPECT_FALSE(Executed());
}

TEST_F(WallpaperToolsTest, SwayGetsOnePlainFileNameForThePicture) {
    setenv("XDG_CURRENT_DESKTOP", "sway", 1);
    std::string plain = folder_ / "plain_picture-1.png";
    WriteFileBytes(plain, "x");
    // The link's whole path must be plain, whatever the runtime folder is
    // called, and also without one.
    for (const char* runtime : {"run", "run dir", "run;a,b", ""}) {
        if (*runtime) {
            std::filesystem::create_directories(folder_ / runtime);
            std::filesystem::permissions(folder_ / runtime, std::filesystem::perms::owner_all);
            setenv("XDG_RUNTIME_DIR", (folder_ / runtime).c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        for (const std::string& path : {picture_, plain}) {
            SCOPED_TRACE(std::string("runtime folder \"") + runtime + "\", " + path);
            std::filesystem::remove_all(log_);
            std::filesystem::create_directories(log_);
            Status status = CreateNativeDesktop()->SetWallpaperBitmap(path);
            ASSERT_TRUE(status.ok()) << status.message();
            std::vector<Call> calls = Calls();
            ASSERT_EQ(calls.size(), 1u);
            const Call& call = calls[0];
            ASSERT_EQ(call.size(), 6u);
            EXPECT_EQ(Call(call.begin(), call.begin() + 4), (Call{"swaymsg", "output", "*", "bg"}));
            EXPECT_EQ(call[5], "fill");
            // sway splits its command at blanks, ";" and "," and expands "$":
            // the name it gets has none of them, yet names the same file.
            EXPECT_EQ(call[4].find_first_of(" \t\n;,$`'\"(){}[]\\*?~#&|<>"), std::string::npos) << call[4];
            EXPECT_TRUE(std::filesystem::equivalent(call[4], path));
            if (path == plain) EXPECT_EQ(call[4], plain);
        }
    }
    EXPECT_FALSE(Executed());
}

TEST_F(WallpaperToolsTest, XfceSetsEveryMonitorAndWorkspace) {
    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    const Call list = {"xfconf-query", "-c", "xfce4-desktop", "-l"};
    auto set = [&](const std::string& property) {
        return Call{"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", picture_};
    };
    auto create = [&](const std::string& property) {
        return Call{"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-n", "-t", "string", "-s", picture_};
    };
    struct XfceCase {
        const char* name;
        std::string listing;
        bool succeeds;
        std::vector<Call> calls;
    };
    const XfceCase cases[] = {
        {"existing pictures",
         "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
         "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
         "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
         "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
         "/desktop-icons/style\n",
         true,
         {list, set("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
          set("/backdrop/screen0/monitorHDMI-1/workspace1/last-image"),
          set("/backdrop/screen0/monitoreDP-1/workspace0/last-image")}},
        {"no picture yet",
         "/backdrop/screen0/monitorVirtual1/workspace0/color-style\n"
         "/backdrop/screen0/monitorVirtual1/workspace0/image-style\n"
         "/backdrop/screen0/monitorVirtual1/workspace1/color-style\n",
         true,
         {list, create("/backdrop/screen0/monitorVirtual1/workspace0/last-image"),
          create("/backdrop/screen0/monitorVirtual1/workspace1/last-image")}},
        {"no monitor known", "/desktop-icons/style\n", false, {list}},
    };
    for (const XfceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(log_);
        std::filesystem::create_directories(log_);
        WriteFileBytes(folder_ / "xfconf-list", c.listing);
        Status status = ApplyThroughActiveDesktop(picture_);
        EXPECT_EQ(status.ok(), c.succeeds) << status.message();
        if (!c.succeeds) EXPECT_NE(status.message().find("XFCE"), std::string::npos) << status.message();
        EXPECT_EQ(Calls(), c.calls);
    }
    EXPECT_FALSE(Executed());
}

// A tool that leaves a helper running with its output still open is done
// when the tool itself ends.
TEST_F(WallpaperToolsTest, AHelperLeftRunningByTheToolDoesNotHoldTheChange) {
    setenv("XDG_CURRENT_DESKTOP", "LXQt", 1);
    // Longer than the test may run: waiting for the helper would fail it.
    setenv("FAKE_TOOL_LINGER", "900", 1);
    Status status = ApplyThroughActiveDesktop(picture_);
    EXPECT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(Calls().size(), 1u);
    std::ifstream pidFile(log_ + ".pid");
    if (pid_t helper = 0; pidFile >> helper && helper > 0) kill(helper, SIGKILL);
}

TEST_F(WallpaperToolsTest, MissingOrFailingToolIsAFailure) {
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    setenv("FAKE_TOOL_FAIL", "no Plasma shell is running", 1);
    Status failed = ApplyThroughActiveDesktop(picture_);
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.message().find("plasma-apply-wallpaperimage"), std::string::npos) << failed.message();
    EXPECT_NE(failed.message().find("no Plasma shell is running"), std::string::npos) << failed.message();

    unsetenv("FAKE_TOOL_FAIL");
    std::filesystem::remove(tools_ + "/pcmanfm-qt");
    setenv("XDG_CURRENT_DESKTOP", "LXQt", 1);
    Status missing = ApplyThroughActiveDesktop(picture_);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("pcmanfm-qt is not installed"), std::string::npos) << missing.message();
}

TEST_F(WallpaperToolsTest, NothingToApplyIsAFailureWithoutCallingATool) {
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    EXPECT_FALSE(CreateNativeDesktop()->SetWallpaperBitmap(folder_ / "absent.bmp").ok());
    EXPECT_FALSE(CreateNativeDesktop()->SetWallpaperBitmap(folder_.path()).ok());  // a folder is no picture
    EXPECT_TRUE(Calls().empty());

    // An object on which no wallpaper was set has nothing to apply.
    Status status;
    auto active = CreateNativeDesktop()->CreateActiveDesktop(status);
    EXPECT_TRUE(active->ApplyChanges(AD_APPLY_ALL).ok());
    EXPECT_TRUE(Calls().empty());

    unsetenv("XDG_CURRENT_DESKTOP");
    Status none = ApplyThroughActiveDesktop(picture_);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.message(), "no desktop session");
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
