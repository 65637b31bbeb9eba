// The rules of the routes driven through the desktops' own tools, with a
// stand-in of each tool's name first in PATH that records the arguments it
// was given, NUL-separated, one file per call. KDE Plasma cannot run here at
// all; the real XFCE, LXQt, LXDE and sway are driven by tests/e2e.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "HostileNames.h"
#include "StandInTools.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmallPicture.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/NativeFacilities.h"
#include "platform/freedesktop/wallpaper/ProgramStart.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::DangerousName;
using hinatamado::testing::ReadFileBytes;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::SmallPng;
using hinatamado::testing::WriteFileBytes;
using hinatamado::testing::Call;

const std::string kStandInScript = hinatamado::testing::kRecordingStandIn + R"SH(
if [ "${0##*/}" = xfconf-query ] && [ "$*" = "-c xfce4-desktop -l" ]; then cat "$FAKE_XFCONF_LIST"; fi
if [ "${0##*/}" = xfconf-query ] && [ $# -eq 4 ]; then echo "${FAKE_XFCONF_VALUE:-}"; fi
if [ "${0##*/}" = dbus-send ] && [ -n "${FAKE_PLASMA_REPLY:-}" ]; then printf '%s\n' "$FAKE_PLASMA_REPLY"; fi
if [ "${0##*/}" = swaybg ]; then trap 'kill $!; exit 0' TERM; sleep 900 & wait; fi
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
        for (const char* tool :
             {"plasma-apply-wallpaperimage", "pcmanfm-qt", "pcmanfm", "swaymsg", "xfconf-query", "swaybg", "dbus-send"}) {
            hinatamado::testing::WriteStandIn(tools_, tool, kStandInScript);
        }
        witness_ = folder_ / "executed";
        std::string pictures = folder_ / DangerousName(witness_);
        std::filesystem::create_directories(pictures);
        picture_ = pictures + "/夏 ; $HOME.png";
        // Stand-in tools never open the picture; the program decodes it first.
        WriteFileBytes(picture_, SmallPng());

        setenv("PATH", tools_.c_str(), 1);
        setenv("FAKE_TOOL_LOG", log_.c_str(), 1);
        setenv("FAKE_XFCONF_LIST", (folder_ / "xfconf-list").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (folder_ / "system-config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        for (const char* name : {"FAKE_TOOL_FAIL", "FAKE_TOOL_LINGER", "FAKE_XFCONF_VALUE", "FAKE_PLASMA_REPLY"})
            unsetenv(name);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"}) unsetenv(name);
    }

    void TearDown() override {
        for (pid_t pid : started_) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (pid_t swaybg = StartedSwaybg(); swaybg > 0) kill(swaybg, SIGTERM);
    }

    void ClearCalls() {
        std::filesystem::remove_all(log_);
        std::filesystem::create_directories(log_);
    }

    // A process that looks like a file manager drawing the desktop.
    pid_t StartStandInDesktop(const char* program, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {program, "-c", "/bin/sleep 900; :", "sh"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_t pid = fork();
        if (pid == 0) {
            // A group of its own, so that its sleep ends with it; and away
            // from the test's output, which it would otherwise hold open.
            setpgid(0, 0);
            int null = open("/dev/null", O_RDWR);
            for (int fd : {0, 1, 2}) dup2(null, fd);
            std::vector<char*> raw;
            for (std::string& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            execv("/bin/sh", raw.data());
            _exit(127);
        }
        started_.push_back(pid);
        return pid;
    }

    // Not our child, so a zombie of it counts as ended.
    static bool Runs(pid_t pid) {
        std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
        size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
    }

    pid_t StartedSwaybg() const {
        std::ifstream file(folder_ / "run/hinatamado/swaybg.pid");
        long pid = 0;
        return file >> pid ? static_cast<pid_t>(pid) : 0;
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

    // Open past the standard three (which may be closed here) and not
    // close-on-exec, as one a library opened may be.
    int OpenUnrelatedDescriptor() const {
        WriteFileBytes(unrelated_, "");
        int opened = open(unrelated_.c_str(), O_RDONLY);
        int unrelated = fcntl(opened, F_DUPFD, 3);
        close(opened);
        return unrelated;
    }

    std::vector<Call> Calls() const { return hinatamado::testing::RecordedCalls(log_); }

    bool Executed() const { return std::filesystem::exists(witness_); }

    TemporaryFolder folder_{"hinatamado-tools"};
    std::string tools_, log_, witness_, picture_;
    const std::string unrelated_ = folder_ / "unrelated";
    std::vector<pid_t> started_;
};

// pcmanfm-qt and pcmanfm take a picture only while their desktop runs on
// this display; without it one ends with success having changed nothing and
// the other never ends.
TEST_F(WallpaperToolsTest, FileManagerDesktopsNeedTheirDesktopRunning) {
    setenv("DISPLAY", ("stand-in-display-" + std::to_string(getpid())).c_str(), 1);
    for (const char* currentDesktop : {"LXQt", "LXDE"}) {
        SCOPED_TRACE(currentDesktop);
        ClearCalls();
        setenv("XDG_CURRENT_DESKTOP", currentDesktop, 1);
        Status status = ApplyThroughActiveDesktop(picture_);
        EXPECT_FALSE(status.ok());
        EXPECT_NE(status.message().find("desktop is not running"), std::string::npos) << status.message();
        EXPECT_EQ(status.kind(), FailureKind::DesktopNotRunning);  // what the window names
        EXPECT_TRUE(Calls().empty());
    }
    // One on another display is another session's.
    setenv("DISPLAY", "stand-in-other-display", 1);
    StartStandInDesktop("pcmanfm", {"--desktop", "--profile", "LXDE"});
    setenv("DISPLAY", ("stand-in-display-" + std::to_string(getpid())).c_str(), 1);
    ClearCalls();
    EXPECT_FALSE(ApplyThroughActiveDesktop(picture_).ok());
    EXPECT_TRUE(Calls().empty());

    StartStandInDesktop("pcmanfm", {"--desktop", "--profile", "LXDE"});
    usleep(100000);  // until the stand-in has its name
    // pcmanfm reads its file back with escapes, so a backslash or a line
    // break reaches it as a plain-named link that outlives the session.
    std::string quoted = folder_ / "it's 夏 $(x); -y.png";
    WriteFileBytes(quoted, SmallPng());
    for (const std::string& path : {quoted, picture_}) {
        SCOPED_TRACE(path);
        ClearCalls();
        Status status = ApplyThroughActiveDesktop(path);
        EXPECT_TRUE(status.ok()) << status.message();
        std::vector<Call> calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].size(), 3u);
        EXPECT_EQ(calls[0][2], "--wallpaper-mode=crop");
        const std::string prefix = "--set-wallpaper=";
        ASSERT_EQ(calls[0][1].rfind(prefix, 0), 0u);
        std::string given = calls[0][1].substr(prefix.size());
        if (path == quoted) {
            EXPECT_EQ(given, quoted);
        } else {
            EXPECT_EQ(given.rfind(folder_ / "data/hinatamado/", 0), 0u) << given;
            EXPECT_EQ(given.find_first_of("\\\n"), std::string::npos) << given;
            EXPECT_TRUE(std::filesystem::equivalent(given, path));
        }
    }
    EXPECT_FALSE(Executed());
}

// "none" and a missing mode keep the picture but show only the colour.
TEST_F(WallpaperToolsTest, LxqtGetsAVisibleModeOnlyWhereItsOwnShowsNothing) {
    setenv("DISPLAY", ("stand-in-display-" + std::to_string(getpid())).c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "LXQt", 1);
    StartStandInDesktop("pcmanfm-qt", {"--desktop", "--profile=lxqt"});
    usleep(100000);
    struct ModeCase {
        const char* name;
        std::string userSettings, systemSettings;
        bool stretch;
    };
    const ModeCase cases[] = {
        {"no settings", "", "", true},
        {"none", "[Desktop]\r\nWallpaperMode=none\r\n", "[Desktop]\nWallpaperMode=zoom\n", true},
        {"fit", "[Desktop]\nWallpaperMode=fit\n", "", false},
        {"another section's", "[Other]\nWallpaperMode=fit\n[Desktop]\nWallpaper=/x.png\n", "", true},
        {"the system's default", "", "[Desktop]\nWallpaperMode=zoom\n", false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        std::filesystem::remove_all(folder_ / "config");
        std::filesystem::remove_all(folder_ / "system-config");
        for (auto [folder, settings] : {std::pair{folder_ / "config", c.userSettings},
                                        std::pair{folder_ / "system-config", c.systemSettings}}) {
            if (settings.empty()) continue;
            std::filesystem::create_directories(folder + "/pcmanfm-qt/lxqt");
            WriteFileBytes(folder + "/pcmanfm-qt/lxqt/settings.conf", settings);
        }
        Status status = ApplyThroughActiveDesktop(picture_);
        EXPECT_TRUE(status.ok()) << status.message();
        Call expected = {"pcmanfm-qt", "--set-wallpaper", picture_};
        if (c.stretch) expected.push_back("--wallpaper-mode=stretch");
        EXPECT_EQ(Calls(), std::vector<Call>{expected});
    }

    // A relative XDG_CONFIG_HOME does not count: the user's settings are then
    // those under HOME, here none, however the current folder looks.
    ClearCalls();
    std::filesystem::remove_all(folder_ / "system-config");
    const std::string relative = "hinatamado-relative-config-" + std::to_string(getpid());
    std::filesystem::create_directories(relative + "/pcmanfm-qt/lxqt");
    WriteFileBytes(relative + "/pcmanfm-qt/lxqt/settings.conf", "[Desktop]\nWallpaperMode=fit\n");
    hinatamado::testing::ScopedEnvironment relativeConfig("XDG_CONFIG_HOME", relative);
    hinatamado::testing::ScopedEnvironment home("HOME", folder_ / "home");
    Status status = ApplyThroughActiveDesktop(picture_);
    std::filesystem::remove_all(relative);
    EXPECT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(Calls(), (std::vector<Call>{{"pcmanfm-qt", "--set-wallpaper", picture_, "--wallpaper-mode=stretch"}}));
    EXPECT_FALSE(Executed());
}

// Plasma's tool puts the path into a script string; a name it would mangle
// reaches it as a plain-named link kept with the user's data, since Plasma
// shows the same name again at the next login.
TEST_F(WallpaperToolsTest, PlasmaGetsAPlainNameThatOutlivesTheSession) {
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    std::vector<std::string> paths = {folder_ / "夏 の 空 (1).png", picture_};
    for (const std::string& name : hinatamado::testing::HostileNames()) paths.push_back(folder_ / name);
    std::string previousLink;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        WriteFileBytes(path, SmallPng());
        ClearCalls();
        Status status = CreateNativeDesktop()->SetWallpaperBitmap(path);
        ASSERT_TRUE(status.ok()) << status.message();
        std::vector<Call> calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].size(), 2u);
        EXPECT_EQ(calls[0][0], "plasma-apply-wallpaperimage");
        const std::string& given = calls[0][1];
        EXPECT_EQ(given.find_first_of("'\"\\`\n"), std::string::npos) << given;
        if (path.find_first_of("'\"\\`\n") == std::string::npos) {
            EXPECT_EQ(given, path);  // blanks, "$", ";", "-" and Japanese are safe in the string
            continue;
        }
        EXPECT_EQ(given.rfind(folder_ / "data/hinatamado/", 0), 0u) << given;
        EXPECT_TRUE(std::filesystem::equivalent(given, path));
        EXPECT_NE(given, previousLink);  // Plasma ignores the name it already shows
        if (!previousLink.empty()) EXPECT_FALSE(std::filesystem::is_symlink(previousLink));
        previousLink = given;
    }
    EXPECT_FALSE(Executed());
}

// Other wlroots compositors show what a swaybg of ours draws; it runs in a
// session of its own and the next change replaces it.
TEST_F(WallpaperToolsTest, OtherWaylandCompositorsGetASwaybgOfTheirOwn) {
    setenv("XDG_CURRENT_DESKTOP", "Wayfire", 1);
    setenv("WAYLAND_DISPLAY", "wayland-9", 1);
    Status status = CreateNativeDesktop()->SetWallpaperBitmap(picture_);
    ASSERT_TRUE(status.ok()) << status.message();
    std::vector<Call> calls;
    // Nobody waits for it, so it notes its arguments in its own time.
    for (int i = 0; i < 250 && (calls = Calls()).empty(); ++i) usleep(20000);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Call{"swaybg", "-o", "*", "-i", picture_, "-m", "fill"}));
    pid_t first = StartedSwaybg();
    ASSERT_GT(first, 0);
    EXPECT_EQ(getsid(first), first);

    ASSERT_TRUE(CreateNativeDesktop()->SetWallpaperBitmap(picture_).ok());
    pid_t second = StartedSwaybg();
    EXPECT_NE(second, first);
    for (int i = 0; i < 250 && Runs(first); ++i) usleep(20000);
    EXPECT_FALSE(Runs(first)) << "the earlier swaybg still runs";
    EXPECT_TRUE(Runs(second));

    // A number noted earlier that now belongs to another process is left alone.
    pid_t other = StartStandInDesktop("not-swaybg", {});
    kill(second, SIGTERM);
    usleep(100000);
    WriteFileBytes(folder_ / "run/hinatamado/swaybg.pid", std::to_string(other) + " 1\n");
    ASSERT_TRUE(CreateNativeDesktop()->SetWallpaperBitmap(picture_).ok());
    EXPECT_TRUE(Runs(other));
    EXPECT_FALSE(Executed());

    std::filesystem::remove(tools_ + "/swaybg");
    kill(StartedSwaybg(), SIGTERM);
    Status unsupported = CreateNativeDesktop()->SetWallpaperBitmap(picture_);
    EXPECT_FALSE(unsupported.ok());
    EXPECT_NE(unsupported.message().find("not supported"), std::string::npos) << unsupported.message();
}

// swaybg gets nothing of ours but /dev/null, and once ended it is no zombie
// of the window that started it.
TEST_F(WallpaperToolsTest, SwaybgHoldsNoDescriptorOfOursAndIsReapedWhenEnded) {
    setenv("XDG_CURRENT_DESKTOP", "Wayfire", 1);
    setenv("WAYLAND_DISPLAY", "wayland-9", 1);
    const int unrelated = OpenUnrelatedDescriptor();
    ASSERT_GE(unrelated, 3);
    Status status = CreateNativeDesktop()->SetWallpaperBitmap(picture_);
    close(unrelated);
    ASSERT_TRUE(status.ok()) << status.message();
    const pid_t swaybg = StartedSwaybg();
    ASSERT_GT(swaybg, 0);
    const std::string fds = "/proc/" + std::to_string(swaybg) + "/fd";
    for (int fd : {0, 1, 2}) EXPECT_EQ(std::filesystem::read_symlink(fds + "/" + std::to_string(fd)), "/dev/null") << fd;
    // By what it names: the stand-in's shell has descriptors of its own,
    // some only for a moment.
    for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code gone;
        EXPECT_NE(std::filesystem::read_symlink(entry.path(), gone), unrelated_) << entry.path();
    }

    kill(swaybg, SIGTERM);
    const std::string process = "/proc/" + std::to_string(swaybg);
    for (int i = 0; i < 250 && std::filesystem::exists(process); ++i) usleep(20000);
    EXPECT_FALSE(std::filesystem::exists(process)) << "swaybg was left a zombie";
}

// The first executable regular file of that name in PATH's folders, an empty
// entry being the current folder.
TEST_F(WallpaperToolsTest, AProgramIsFoundWherePathNamesItFirst) {
    const std::string folder = folder_ / "search", directory = folder + "/directory", unrunnable = folder + "/unrunnable",
                      runnable = folder + "/runnable";
    std::filesystem::create_directories(directory + "/swaybg");
    std::filesystem::create_directories(unrunnable);
    std::filesystem::create_directories(runnable);
    WriteFileBytes(unrunnable + "/swaybg", "#!/bin/sh\n");
    hinatamado::testing::WriteStandIn(runnable, "swaybg", kStandInScript);
    const std::string current = std::filesystem::current_path();
    std::filesystem::current_path(runnable);
    struct SearchCase {
        std::optional<std::string> path;
        const char* name;
        std::string found;
    };
    const SearchCase cases[] = {
        {directory + ":" + unrunnable + ":" + runnable, "swaybg", runnable + "/swaybg"},
        {directory + ":" + unrunnable, "swaybg", ""},
        {unrunnable + "::" + runnable, "swaybg", "./swaybg"},
        {"", "swaybg", "./swaybg"},
        {std::nullopt, "sh", "/bin/sh"},  // without PATH, the system's folders only
        {std::nullopt, "swaybg", std::filesystem::exists("/bin/swaybg") ? "/bin/swaybg"
                                 : std::filesystem::exists("/usr/bin/swaybg") ? "/usr/bin/swaybg" : ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.path.value_or("(no PATH)"));
        hinatamado::testing::ScopedEnvironment path("PATH", c.path);
        EXPECT_EQ(FindProgramInPath(c.name), c.found);
    }
    std::filesystem::current_path(current);
}

// The note of the swaybg started is written anew beside the old one and
// renamed over it: whatever stands at the fresh note's name, a link to
// another file or a note left by an interrupted change, is replaced, and
// what a link names stays as it was.
TEST_F(WallpaperToolsTest, TheSwaybgNoteIsNeverWrittenThroughALink) {
    setenv("XDG_CURRENT_DESKTOP", "Wayfire", 1);
    setenv("WAYLAND_DISPLAY", "wayland-9", 1);
    const std::string folder = folder_ / "run/hinatamado";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const std::string fresh = folder + "/swaybg.pid.new", target = folder_ / "someone's file";
    struct Case {
        const char* name;
        bool link;
    };
    for (const Case& c : {Case{"a link to another file", true}, Case{"a note left by an interrupted change", false}}) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(target, "untouched");
        std::filesystem::remove(fresh);
        if (c.link) std::filesystem::create_symlink(target, fresh);
        else WriteFileBytes(fresh, "1 2\n");
        Status status = CreateNativeDesktop()->SetWallpaperBitmap(picture_);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(ReadFileBytes(target), "untouched");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(fresh)));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder + "/swaybg.pid")));
        pid_t started = StartedSwaybg();
        EXPECT_GT(started, 0);
        EXPECT_TRUE(started > 0 && Runs(started));
    }
}

TEST_F(WallpaperToolsTest, SwayGetsOnePlainFileNameForThePicture) {
    setenv("XDG_CURRENT_DESKTOP", "sway", 1);
    std::string plain = folder_ / "plain_picture-1.png";
    WriteFileBytes(plain, SmallPng());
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
        return Call{"xfconf-query", "-c", "xfce4-desktop", "-p", property, "--create", "-t", "string", "-s", picture_};
    };
    auto read = [&](const std::string& property) { return Call{"xfconf-query", "-c", "xfce4-desktop", "-p", property}; };
    auto fill = [&](const std::string& property) {
        return Call{"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", "5"};
    };
    struct XfceCase {
        const char* name;
        std::string listing;
        const char* imageStyle;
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
         "5",
         true,
         {list, set("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
          set("/backdrop/screen0/monitorHDMI-1/workspace1/last-image"),
          set("/backdrop/screen0/monitoreDP-1/workspace0/last-image")}},
        {"no picture yet",
         "/backdrop/screen0/monitorVirtual1/workspace0/color-style\n"
         "/backdrop/screen0/monitorVirtual1/workspace0/image-style\n"
         "/backdrop/screen0/monitorVirtual1/workspace1/color-style\n",
         "4",
         true,
         {list, create("/backdrop/screen0/monitorVirtual1/workspace0/last-image"),
          read("/backdrop/screen0/monitorVirtual1/workspace0/image-style"),
          create("/backdrop/screen0/monitorVirtual1/workspace1/last-image")}},
        // Style 0 keeps the picture but shows none of it.
        {"no image style",
         "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
         "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n",
         "0",
         true,
         {list, set("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
          read("/backdrop/screen0/monitorHDMI-1/workspace0/image-style"),
          fill("/backdrop/screen0/monitorHDMI-1/workspace0/image-style")}},
        {"no monitor known", "/desktop-icons/style\n", "0", false, {list}},
    };
    for (const XfceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(log_);
        std::filesystem::create_directories(log_);
        WriteFileBytes(folder_ / "xfconf-list", c.listing);
        setenv("FAKE_XFCONF_VALUE", c.imageStyle, 1);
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
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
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
    std::filesystem::remove(tools_ + "/plasma-apply-wallpaperimage");
    Status missing = ApplyThroughActiveDesktop(picture_);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("plasma-apply-wallpaperimage is not installed"), std::string::npos)
        << missing.message();
}

// A tool gets exactly its arguments, /dev/null for input and none of our
// descriptors; what it writes is kept, and its end is told as it was.
TEST_F(WallpaperToolsTest, AToolRunsWithNothingOfOursAndItsEndIsTold) {
    const int unrelated = OpenUnrelatedDescriptor();
    ASSERT_GE(unrelated, 3);
    WriteFileBytes(tools_ + "/unrunnable", "#!/bin/sh\n");
    const std::string clean = "[ /proc/self/fd/0 -ef /dev/null ] && [ ! -e /proc/self/fd/" +
                              std::to_string(unrelated) + " ] && printf '%s|' \"$@\"";
    struct RunCase {
        std::vector<std::string> argv;
        std::string output, failure;  // failure "" for success
    };
    const RunCase cases[] = {
        {{"/bin/sh", "-c", clean, "sh", "a b", "$HOME;", ""}, "a b|$HOME;||", ""},
        {{"/bin/sh", "-c", "echo kept; printf 'first\\nsecond\\n' >&2; exit 4"}, "kept\n",
         "/bin/sh failed (exit status 4): first"},
        {{"/bin/sh", "-c", "kill -KILL $$"}, "", "/bin/sh failed (ended by signal 9)"},
        {{"hinatamado-absent-tool", "x"}, "", "hinatamado-absent-tool is not installed"},
        {{"unrunnable"}, "", "unrunnable: Permission denied"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.argv.back());
        ToolRun run = RunTool(c.argv);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.status.ok() ? "" : run.status.message(), c.failure);
    }
    close(unrelated);
}

// The desktops' tools take a name and decode the picture themselves: one
// that does not decode whole is refused before any tool is called.
TEST_F(WallpaperToolsTest, APictureThatDoesNotDecodeWholeIsHandedToNoTool) {
    StartStandInDesktop("pcmanfm-qt", {"--desktop"});
    StartStandInDesktop("pcmanfm", {"--desktop", "--profile", "LXDE"});
    usleep(100000);  // until the stand-ins have their names
    const struct {
        const char* desktop;
        const char* wayland;
    } sessions[] = {{"KDE", nullptr}, {"XFCE", nullptr}, {"LXQt", nullptr}, {"LXDE", nullptr},
                    {"sway", "wayland-0"}, {"Hyprland", "wayland-0"}};
    for (const auto& session : sessions)
        for (const auto& damaged : hinatamado::testing::DamagedPictures()) {
            SCOPED_TRACE(std::string(session.desktop) + ", " + damaged.what);
            setenv("XDG_CURRENT_DESKTOP", session.desktop, 1);
            if (session.wayland) setenv("WAYLAND_DISPLAY", session.wayland, 1);
            else unsetenv("WAYLAND_DISPLAY");
            const std::string path = folder_ / damaged.name;
            WriteFileBytes(path, damaged.bytes);
            ClearCalls();
            const Status status = CreateNativeDesktop()->SetWallpaperBitmap(path);
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.message().rfind(path + ": ", 0), 0u) << status.message();
            EXPECT_TRUE(Calls().empty());
        }
    EXPECT_EQ(StartedSwaybg(), 0);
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

// The string a JSON string literal at `at` of `text` stands for; `at` moves
// past it.
std::string JsonStringAt(const std::string& text, size_t& at) {
    std::string out;
    if (at >= text.size() || text[at] != '"') return "(no string)";
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] != '\\') {
            out += text[at];
            continue;
        }
        const char e = text[++at];
        if (e == 'n') out += '\n';
        else if (e == 'u') out += static_cast<char>(std::stoi(text.substr(at + 1, 4), nullptr, 16)), at += 4;
        else out += e;
    }
    ++at;
    return out;
}

std::string PercentDecoded(const std::string& url) {
    std::string out;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16)), i += 2;
        else out += url[i];
    }
    return out;
}

// Plasma's screens come from its own script; each desktop takes the picture
// of its screen, the path a file URL inside a JSON string, so no name ends
// the script's string or cuts the URL.
TEST_F(WallpaperToolsTest, PlasmaGivesEachScreenItsPictureThroughItsScript) {
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    setenv("FAKE_PLASMA_REPLY", "method return time=1.0 sender=:1.5 -> destination=:1.9 serial=9 reply_serial=2\n"
                                "   string \"hinatamado-screen 0 0 0 1920 1080\nhinatamado-screen 1 1920 0 1080 1920\n\"",
           1);
    Status status;
    auto wallpaper = CreateNativeDesktop()->CreateDesktopWallpaper(status);
    ASSERT_TRUE(wallpaper) << status.message();
    uint32_t count = 0;
    wallpaper->GetMonitorDevicePathCount(count);
    ASSERT_EQ(count, 2u);
    std::string first, second;
    MonitorRect rect;
    wallpaper->GetMonitorDevicePathAt(0, first);
    wallpaper->GetMonitorDevicePathAt(1, second);
    EXPECT_EQ(first, "0");
    ASSERT_TRUE(wallpaper->GetMonitorRECT(second, rect).ok());
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.Width(), rect.Height()}), (std::vector<int>{1920, 0, 1080, 1920}));
    unsetenv("FAKE_PLASMA_REPLY");

    std::vector<std::string> paths = {picture_};
    for (const std::string& name : hinatamado::testing::HostileNames()) paths.push_back(folder_ / name);
    paths.push_back(folder_ / "a#b?c%41.png");
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::string& other = paths[(i + 1) % paths.size()];
        SCOPED_TRACE(path);
        WriteFileBytes(path, SmallPng());
        WriteFileBytes(other, SmallPng());
        ClearCalls();
        ASSERT_TRUE(wallpaper->SetWallpaper(first, path).ok());
        ASSERT_TRUE(wallpaper->SetWallpaper(second, other).ok());
        ASSERT_TRUE(wallpaper->Apply().ok());
        std::vector<Call> calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].size(), 7u);
        EXPECT_EQ(Call(calls[0].begin(), calls[0].begin() + 6),
                  (Call{"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
                        "org.kde.PlasmaShell.evaluateScript"}));
        ASSERT_EQ(calls[0][6].rfind("string:", 0), 0u);
        const std::string script = calls[0][6].substr(std::string("string:").size());
        // The table of pictures is the script's first line, whole.
        const size_t table = script.find("var pictures = {");
        ASSERT_EQ(table, 0u) << script;
        EXPECT_EQ(script.find('\n'), script.find("};") + 2) << script;
        std::map<std::string, std::string> pictures;
        size_t at = std::string("var pictures = {").size();
        while (script[at] == '"') {
            const std::string screen = JsonStringAt(script, at);
            ASSERT_EQ(script.substr(at, 2), ": ");
            at += 2;
            const std::string url = JsonStringAt(script, at);
            EXPECT_EQ(url.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-._~%:"),
                      std::string::npos) << url;
            ASSERT_EQ(url.rfind("file://", 0), 0u);
            pictures[screen] = PercentDecoded(url.substr(7));
            if (script.substr(at, 2) == ", ") at += 2;
        }
        EXPECT_EQ(script.substr(at, 2), "};");
        EXPECT_EQ(pictures, (std::map<std::string, std::string>{{"0", path}, {"1", other}}));
    }
    EXPECT_FALSE(Executed());
}

// sway's answer, as it writes it and as it should never be: only the
// active outputs with a whole place count.
TEST_F(WallpaperToolsTest, SwayOutputsAreReadFromItsAnswerAndNothingElse) {
    struct AnswerCase {
        const char* name;
        std::string answer;
        std::vector<std::pair<std::string, std::vector<int>>> outputs;
    };
    const std::string wide = R"({"name": "HDMI-A-1", "active": true, "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}})";
    const AnswerCase cases[] = {
        {"two outputs, one off",
         "[" + wide + R"(, {"id": 4, "name": "DP-1", "active": true, "focus": [], "rect": {"y": 0, "x": 1920,
           "width": 1080, "height": 1920}, "current_mode": {"width": 1920, "height": 1080}, "make": "\u5149\"\\"},
           {"name": "DP-2", "active": false, "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}])",
         {{"HDMI-A-1", {0, 0, 1920, 1080}}, {"DP-1", {1920, 0, 1080, 1920}}}},
        {"no answer", "", {}},
        {"an error", R"({"success": false, "error": "no such command"})", {}},
        {"cut short", "[" + wide.substr(0, 40), {}},
        {"trailing text", "[" + wide + "] x", {}},
        {"a name that is no string", R"([{"name": 7, "active": true, "rect": {"x": 0, "y": 0, "width": 9, "height": 9}}])", {}},
        {"a fraction of a pixel", R"([{"name": "A", "active": true, "rect": {"x": 0.5, "y": 0, "width": 9, "height": 9}}])", {}},
        {"a broken escape", R"([{"name": "A\q", "active": true, "rect": {"x": 0, "y": 0, "width": 9, "height": 9}}])", {}},
        {"deeper than sway goes", std::string(100, '[') + std::string(100, ']'), {}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::vector<int>>> read;
        for (const SessionMonitor& m : SwayOutputsOfAnswer(c.answer))
            read.push_back({m.name, {m.rect.left, m.rect.top, m.rect.Width(), m.rect.Height()}});
        EXPECT_EQ(read, c.outputs);
    }
}

// wlr-randr's listing: the enabled outputs, turned and scaled as shown.
TEST_F(WallpaperToolsTest, WlrootsOutputsAreReadFromWlrRandr) {
    const std::string listing = "HDMI-A-1 \"Dell Inc. DELL U2415 (HDMI-A-1)\"\n"
                                "  Enabled: yes\n  Modes:\n    1920x1200 px, 59.950001 Hz (preferred, current)\n"
                                "    1600x1200 px, 60.000000 Hz\n  Position: 0,0\n  Transform: normal\n  Scale: 1.000000\n"
                                "eDP-1 \"Sharp (eDP-1)\"\n  Enabled: yes\n  Modes:\n    2560x1440 px, 60.000000 Hz (current)\n"
                                "  Position: 1920,0\n  Transform: 90\n  Scale: 2.000000\n"
                                "DP-3 \"off\"\n  Enabled: no\n  Modes:\n    1920x1080 px, 60.000000 Hz (preferred)\n";
    std::vector<std::pair<std::string, std::vector<int>>> read;
    for (const SessionMonitor& m : WlrRandrOutputsOfAnswer(listing))
        read.push_back({m.name, {m.rect.left, m.rect.top, m.rect.Width(), m.rect.Height()}});
    EXPECT_EQ(read, (std::vector<std::pair<std::string, std::vector<int>>>{{"HDMI-A-1", {0, 0, 1920, 1200}},
                                                                           {"eDP-1", {1920, 0, 720, 1280}}}));
    EXPECT_TRUE(WlrRandrOutputsOfAnswer("").empty());
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
