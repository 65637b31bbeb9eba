// The start-up entry as the desktop session sees it: written by
// CreateShortcut and SaveState, read and started by GLib's own desktop-entry
// launcher (the one the GNOME session uses for autostart).
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/SettingsFile.h"
#include "core/StringHelpers.h"
#include "platform/freedesktop/system/DesktopEntryLink.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "shell/StartupRegistration.h"

namespace hinatamado {
namespace {

namespace fs = std::filesystem;
using testing::RecordingPlatform;
using testing::ReadFileBytes;
using testing::ScopedEnvironment;
using testing::TemporaryFolder;
using testing::WriteFileBytes;

// Every test gets its own configuration folder and settings file.
class StartupEntryTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the folder first, then the variables that point into
    // it, then the platform. Destruction runs the other way, so the environment is restored before
    // the folder is removed.
    StartupEntryTest() : home_variable_("HOME", home_.path()), config_("XDG_CONFIG_HOME", home_ / "config") {
        // IniFile is shared by the whole process, so the destructor clears it to keep this test's
        // path out of the next one.
        IniFile = home_ / "QOVA.ini";
    }
    ~StartupEntryTest() override { IniFile.clear(); }

    std::string Autostart() const { return home_ / "config/autostart"; }
    // Returns every name in the folder, so a leftover staging file would show up next to the
    // entry. With the error code, a missing folder gives an empty list instead of an exception.
    std::vector<std::string> AutostartFiles() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(Autostart(), ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Reads from the file rather than from memory, which shows that the index was really stored.
    std::string SelectOnDisk() const { return ReadSelectedIndexText(home_ / "QOVA.ini"); }

    TemporaryFolder home_;
    ScopedEnvironment home_variable_;
    ScopedEnvironment config_;
    RecordingPlatform platform_;
};

// What the started recorder program wrote about itself. argv includes the program path as its
// first element.
struct Launch {
    std::string cwd;
    std::vector<std::string> argv;
};

void ChildEnded(GPid, gint, gpointer done) { *static_cast<bool*>(done) = true; }
// GLib hands over the process id through this callback, and LaunchWithGLib needs it to wait for
// the end.
void ChildStarted(GDesktopAppInfo*, GPid pid, gpointer out) { *static_cast<GPid*>(out) = pid; }

// Starts the entry the way the session does and waits for the program to end.
Launch LaunchWithGLib(const std::string& entry, const std::string& recordFile) {
    // The child inherits this variable and learns from it where to write. It stays set until the
    // function returns, which is after the child has ended.
    ScopedEnvironment record("HINATAMADO_LAUNCH_RECORD", recordFile);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    if (!info) {
        ADD_FAILURE() << "GLib does not accept " << entry;
        return {};
    }
    GError* error = nullptr;
    GPid pid = 0;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the ended child for the watch below to collect. Without it
    // the watch could not follow this process.
    gboolean started = g_desktop_app_info_launch_uris_as_manager(
        info, nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, ChildStarted, &pid, &error);
    g_object_unref(info);
    if (!started) {
        ADD_FAILURE() << "launch failed: " << (error ? error->message : "?");
        g_clear_error(&error);
        return {};
    }
    bool done = false;
    // The watch belongs to the default main context, the same one the loop runs. Each blocking
    // iteration sleeps until an event arrives, and the exit event sets done.
    g_child_watch_add(pid, ChildEnded, &done);
    while (!done) g_main_context_iteration(nullptr, TRUE);
    g_spawn_close_pid(pid);

    Launch launch;
    // The length 1 is needed because a view made from the plain literal would be empty. A record
    // of "/d", "/d/p" and "/start", each with its NUL, splits into those three and an empty last
    // part.
    std::vector<std::string> parts = SplitAll(ReadFileBytes(recordFile), std::string_view("\0", 1));
    if (parts.empty()) return launch;
    parts.pop_back();  // after the last NUL
    launch.cwd = parts.front();
    // The recorder writes its working directory first, so the arguments start at the second part.
    launch.argv.assign(parts.begin() + 1, parts.end());
    return launch;
}

// Returns an empty string when the entry passes, and also when the validator is not installed, so
// the test still runs on such machines.
std::string ValidatorComplaints(const std::string& entry) {
    gchar* validator = g_find_program_in_path("desktop-file-validate");
    if (!validator) return {};
    gchar* argv[] = {validator, const_cast<gchar*>(entry.c_str()), nullptr};
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint wait = 0;
    std::string complaints;
    // Three outcomes count as complaints: the tool cannot be started, it exits with a failure, or
    // it prints "error" although it exits normally.
    if (!g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &wait, nullptr))
        complaints = "desktop-file-validate did not run";
    else if (!g_spawn_check_wait_status(wait, nullptr) || std::string(out).find("error") != std::string::npos)
        complaints = std::string(out) + err;
    // out and err are still null if the tool did not start, which g_free accepts.
    g_free(out);
    g_free(err);
    g_free(validator);
    return complaints;
}

struct LaunchCase {
    const char* label;
    const char* folder;
    const char* program;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of LaunchCase. Failures
// then print the label instead of raw bytes.
void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.label; }

class EntryLaunchTest : public StartupEntryTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(EntryLaunchTest, GLibStartsExactlyTheProgramWithStartInItsFolder) {
    const LaunchCase& c = GetParam();
    std::string folder = home_ / c.folder;
    fs::create_directories(folder);
    std::string program = AddBackslash(folder) + c.program;
    fs::copy_file(LAUNCH_RECORDER, program);
    fs::permissions(program, fs::perms::owner_all);

    std::string entry = StartupShortcutPath();
    ASSERT_EQ(entry, Autostart() + "/ひなたまど.desktop");
    ASSERT_TRUE(CreateShortcut(entry, program, AddBackslash(folder), "/start", "", 0, 0, 0));
    EXPECT_TRUE(platform_.scriptedDialogs.shown.empty());
    EXPECT_EQ(AutostartFiles(), std::vector<std::string>{"ひなたまど.desktop"});
    EXPECT_EQ(ValidatorComplaints(entry), "");

    Launch launch = LaunchWithGLib(entry, home_ / "launch.record");
    EXPECT_EQ(launch.argv, (std::vector<std::string>{program, "/start"}));
    EXPECT_EQ(launch.cwd, fs::canonical(folder).string());

    // Read back, the entry names the program it starts, and no other.
    EXPECT_EQ(platform::freedesktop::DesktopEntryProgram(ReadFileBytes(entry)), program);
    auto& shell = platform::Current().shell();
    EXPECT_TRUE(shell.LinkStarts(entry, program));
    EXPECT_TRUE(shell.LinkStarts(entry, folder + "/./" + c.program));  // another name of the same file
    fs::copy_file(LAUNCH_RECORDER, program + "-copy");
    EXPECT_FALSE(shell.LinkStarts(entry, program + "-copy"));
    EXPECT_FALSE(shell.LinkStarts(entry + ".none", program));
}

// Each row puts reserved characters into both the folder, which goes into Path, and the program,
// which goes into Exec. No row mixes "%" with "=", since that pair is refused and has its own
// test. Labels become part of the test names and must be plain letters or digits.
INSTANTIATE_TEST_SUITE_P(
    ReservedCharacters, EntryLaunchTest,
    ::testing::Values(LaunchCase{"Blanks", "with blanks\tand tab", "recorder"},
                      LaunchCase{"Quotes", "say \"hi\" it's", "rec'order\""},
                      LaunchCase{"Backslashes", "back\\slash\\\\twice\\", "rec\\n"},
                      LaunchCase{"Percent", "100% %f %%u", "rec %U%"},
                      LaunchCase{"ShellExpansions", "$HOME ${X} `id` $(id) a=b", "rec;&|<>~*?#="},
                      LaunchCase{"Japanese", "ひなたまど 壁紙", "記録"},
                      LaunchCase{"Everything", " \"'\\%$`ひ;# ", "%$`\"'\\"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StartupEntryTest, EntryHoldsTheAutostartKeysAndAnIconOnlyWhenGiven) {
    std::string entry = StartupShortcutPath();
    // The second round writes over the entry of the first, so the Icon key must appear although
    // the file already exists.
    for (std::string icon : {"", "/usr/share/icons/ひなた.png"}) {
        ASSERT_TRUE(CreateShortcut(entry, LAUNCH_RECORDER, "/tmp/", "/start", icon, 3, 0, 0));
        GKeyFile* keys = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_file(keys, entry.c_str(), G_KEY_FILE_NONE, nullptr));
        // GLib undoes the key file escapes and returns a string the caller must free. "(none)"
        // tells a missing key from an empty one.
        auto value = [&](const char* key) {
            gchar* text = g_key_file_get_string(keys, "Desktop Entry", key, nullptr);
            std::string result = text ? text : "(none)";
            g_free(text);
            return result;
        };
        EXPECT_EQ(value("Type"), "Application");
        EXPECT_EQ(value("Name"), "ひなたまど");
        EXPECT_EQ(value("Path"), "/tmp/");
        EXPECT_EQ(value("NoDisplay"), "true");
        EXPECT_EQ(value("X-GNOME-Autostart-enabled"), "true");
        EXPECT_EQ(value("Icon"), icon.empty() ? "(none)" : icon);
        g_key_file_free(keys);
    }
}

TEST(DesktopEntryExecValue, QuotesOnlyWhatNeedsItThenEscapesForTheKeyFile) {
    using platform::freedesktop::DesktopEntryExecValue;
    EXPECT_EQ(DesktopEntryExecValue({"/opt/hinatamado/hinatamado", "/start"}), "/opt/hinatamado/hinatamado /start");
    // A blank makes quotes necessary. An empty argument needs them as well, or it would vanish
    // from the command line.
    EXPECT_EQ(DesktopEntryExecValue({"/a b/p", ""}), "\"/a b/p\" \"\"");
    // A single "%" starts a field code in Exec, so it is doubled. That alone does not call for
    // quotes.
    EXPECT_EQ(DesktopEntryExecValue({"/100%/p"}), "/100%%/p");
    // Two layers apply in turn. Inside quotes, the dollar sign, double quote, backtick and
    // backslash each get a backslash, then the key file doubles every backslash. A dollar sign
    // thus ends up behind two backslashes, and a lone backslash becomes four.
    EXPECT_EQ(DesktopEntryExecValue({"/$x/\"q\"/`c`/\\"}), "\"/\\\\$x/\\\\\"q\\\\\"/\\\\`c\\\\`/\\\\\\\\\"");
}

TEST_F(StartupEntryTest, SaveStateTickedWritesSelectThenCreatesOrReplacesTheEntry) {
    std::string entry = StartupShortcutPath();
    std::string program = AddBackslash(platform_.process().ExecutableFolder()) + platform_.process().ExecutableBaseName();
    // The first round creates the entry and the second replaces one with other contents. The
    // indexes -1 and 4 differ, so each round proves its own write.
    for (bool existing : {false, true}) {
        if (existing) WriteFileBytes(entry, "[Desktop Entry]\nType=Application\nName=old\nExec=/old/place /start\n");
        ASSERT_TRUE(SaveState(existing ? 4 : -1, true));
        EXPECT_EQ(SelectOnDisk(), existing ? "4" : "-1");
        EXPECT_TRUE(platform_.scriptedDialogs.shown.empty());
        std::string text = ReadFileBytes(entry);
        // The line breaks on both sides make this match a whole line, so a longer command would
        // not pass.
        EXPECT_NE(text.find("\nExec=" + platform::freedesktop::DesktopEntryExecValue({program, "/start"}) + "\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\nPath=" + AddBackslash(platform_.process().ExecutableFolder()) + "\n"),
                  std::string::npos);
        EXPECT_EQ(AutostartFiles(), std::vector<std::string>{"ひなたまど.desktop"});
        // With the entry, the next timed run (no schedule here: the horizon).
        auto& timed = platform_.recordingTimedRuns;
        // The scheduled time is the horizon of 8 * 24 * 3600 = 691200 seconds, eight days after
        // the recorded current time.
        EXPECT_EQ(timed.calls.back(), "follow " + program + " " + AddBackslash(platform_.process().ExecutableFolder()) +
                                          " " + std::to_string(timed.utcNow + 8 * 24 * 3600));
    }
    // One call per save, so replacing an entry does not schedule twice.
    EXPECT_EQ(platform_.recordingTimedRuns.calls.size(), 2u);
}

TEST_F(StartupEntryTest, SaveStateClearWritesSelectAndRemovesTheEntryIfAny) {
    std::string entry = StartupShortcutPath();
    WriteFileBytes(entry, "[Desktop Entry]\n");
    ASSERT_TRUE(SaveState(2, false));
    EXPECT_EQ(SelectOnDisk(), "2");
    EXPECT_FALSE(fs::exists(entry));
    // The entry is already gone here. Removing a missing entry counts as success, so the index is
    // stored and no box appears.
    ASSERT_TRUE(SaveState(1, false));  // nothing left to remove: still quiet
    EXPECT_EQ(SelectOnDisk(), "1");
    EXPECT_TRUE(platform_.scriptedDialogs.shown.empty());
    // Each time the timed run goes too.
    const std::string program = AddBackslash(platform_.process().ExecutableFolder()) + platform_.process().ExecutableBaseName();
    // The cancel is sent both times, even in the round that found no entry to remove.
    EXPECT_EQ(platform_.recordingTimedRuns.calls, std::vector<std::string>(2, "cancel " + program));
}

TEST(StartupFolder, UnwritableAutostartFolderGivesTheWarningBoxAfterSelectIsStored) {
    TemporaryFolder home;
    // A plain file sits where a parent folder is needed, so creating the autostart folder fails
    // with ENOTDIR. Unlike a permission bit, this also fails for the root user.
    WriteFileBytes(home / "file", "not a folder");
    ScopedEnvironment homeVariable("HOME", home.path());
    ScopedEnvironment config("XDG_CONFIG_HOME", home / "file/config");
    IniFile = home / "QOVA.ini";
    RecordingPlatform platform;
    std::string selectWhileBoxShown;
    // Reads the settings file while the box is up. Finding "5" there proves that the index is
    // written before the entry is attempted.
    platform.scriptedDialogs.whenShown = [&](const testing::ShownBox&) { selectWhileBoxShown = ReadSelectedIndexText(home / "QOVA.ini"); };

    // SaveState still returns true, so its result does not tell whether the entry was made. The
    // box is what reports that failure.
    EXPECT_TRUE(SaveState(5, true));
    ASSERT_EQ(platform.scriptedDialogs.shown.size(), 1u);
    const auto& box = platform.scriptedDialogs.shown.front();
    EXPECT_EQ(box.caption, "ひなたまど");
    EXPECT_EQ(box.style, 48u);
    EXPECT_NE(box.text.find(std::strerror(ENOTDIR)), std::string::npos) << box.text;
    EXPECT_EQ(selectWhileBoxShown, "5");
    EXPECT_FALSE(fs::exists(StartupShortcutPath()));
    EXPECT_TRUE(platform.recordingTimedRuns.calls.empty());  // no entry, no timed run
    // This test does not use the fixture, so it has to reset the shared path itself.
    IniFile.clear();
}

TEST_F(StartupEntryTest, FailureLeavesTheExistingEntryAndNoStagingFile) {
    std::string entry = StartupShortcutPath();
    const std::string old = "[Desktop Entry]\nType=Application\nName=old\nExec=/old /start\n";
    WriteFileBytes(entry, old);
    // The file exists but is not executable, while "missing" below does not exist at all. The two
    // cases must give different reasons in the box.
    WriteFileBytes(home_ / "not-a-program", "data");

    EXPECT_FALSE(CreateShortcut(entry, home_ / "not-a-program", "", "/start", "", 0, 0, 0));
    EXPECT_FALSE(CreateShortcut(entry, home_ / "missing", "", "/start", "", 0, 0, 0));
    ASSERT_EQ(platform_.scriptedDialogs.shown.size(), 2u);
    EXPECT_NE(platform_.scriptedDialogs.shown[0].text.find("not an executable file"), std::string::npos);
    EXPECT_NE(platform_.scriptedDialogs.shown[1].text.find(std::strerror(ENOENT)), std::string::npos);
    // Both calls fail without touching the entry, so the user keeps a working one, byte for byte.
    EXPECT_EQ(ReadFileBytes(entry), old);
    EXPECT_EQ(AutostartFiles(), std::vector<std::string>{"ひなたまど.desktop"});
}

TEST_F(StartupEntryTest, FailedRenameRemovesTheStagedEntry) {
    // A folder where the entry should be: the staged file cannot replace it.
    std::string entry = StartupShortcutPath();
    // A file cannot be renamed over a folder. The target program is valid here, so the failure
    // comes at the last step, after the new entry has been staged.
    fs::create_directories(entry + "/inside");
    EXPECT_FALSE(CreateShortcut(entry, LAUNCH_RECORDER, "", "/start", "", 0, 0, 0));
    ASSERT_EQ(platform_.scriptedDialogs.shown.size(), 1u);
    EXPECT_EQ(platform_.scriptedDialogs.shown[0].style, 48u);
    // The one name left is the folder itself, which shows that the staged file was removed.
    EXPECT_EQ(AutostartFiles(), std::vector<std::string>{"ひなたまど.desktop"});
    EXPECT_TRUE(fs::is_directory(entry + "/inside"));
}

// GLib refuses a program path with "%" in an Exec key, and the way round
// that cannot take "=" as well: such a path is refused with a reason.
TEST_F(StartupEntryTest, ProgramPathWithPercentAndEqualsIsRefusedWithAReason) {
    // Each character alone is accepted, as the launch cases show. Together they are refused when
    // the entry is created, rather than leaving one that fails at login.
    std::string program = home_ / "a%b=c";
    fs::copy_file(LAUNCH_RECORDER, program);
    EXPECT_FALSE(CreateShortcut(StartupShortcutPath(), program, "", "/start", "", 0, 0, 0));
    ASSERT_EQ(platform_.scriptedDialogs.shown.size(), 1u);
    // The message must contain the path, so the user can see which program is meant.
    EXPECT_NE(platform_.scriptedDialogs.shown[0].text.find(program), std::string::npos);
    EXPECT_TRUE(AutostartFiles().empty());
}

TEST_F(StartupEntryTest, EmptyTargetOrLinkReturnsFalseWithoutABox) {
    // An empty target or link is turned down quietly, in contrast to a target that is named but
    // unusable, which brings up a box.
    EXPECT_FALSE(CreateShortcut(StartupShortcutPath(), "", "/tmp/", "/start", "", 0, 0, 0));
    EXPECT_FALSE(CreateShortcut("", LAUNCH_RECORDER, "/tmp/", "/start", "", 0, 0, 0));
    EXPECT_TRUE(platform_.scriptedDialogs.shown.empty());
    EXPECT_TRUE(AutostartFiles().empty());
}

TEST_F(StartupEntryTest, StartupFolderIsTheAutostartFolderMadeWhenMissing) {
    // Confirms that neither the fixture nor the platform makes the folder, so the call below must
    // be what creates it.
    EXPECT_FALSE(fs::exists(Autostart()));
    EXPECT_EQ(GetSpecialFolderPath(platform::CSIDL_STARTUP), Autostart() + "/");
    EXPECT_TRUE(fs::is_directory(Autostart()));
    // An unknown folder number gives an empty string, which callers must check before appending a
    // file name.
    EXPECT_EQ(GetSpecialFolderPath(5), "");  // a folder this shell does not know
}

}  // namespace
}  // namespace hinatamado
