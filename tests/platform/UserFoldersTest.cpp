// The pictures folder as xdg-user-dirs names it in a real user-dirs.dirs,
// read as a shell reads that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/freedesktop/system/UserFolders.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::ScopedEnvironment;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::WriteFileBytes;

// Each row writes a user-dirs.dirs into a temporary home and compares what PicturesFolder returns
// with the folder a row expects. HOME points at that home and XDG_CONFIG_HOME is unset, so the
// file is looked for in .config. Rows that name no usable folder expect the home folder itself. At
// the end XDG_CONFIG_HOME moves the file elsewhere and the answer has to follow it.
TEST(UserFoldersTest, PicturesFolderIsTheOneUserDirsNamesElseHome) {
    TemporaryFolder home;
    TemporaryFolder elsewhere;
    ScopedEnvironment homeVariable("HOME", home.path());
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", std::nullopt);
    // A folder that does not exist is answered with home, so those the rows name must be there.
    // "old" exists too, or the row with two assignments could not tell which one was taken.
    for (const char* folder : {"Pictures", "写真 it's", "\"q\" $x `b` \\s", "old"})
        std::filesystem::create_directory(home / folder);
    // The texts are escaped twice, for C++ and for the shell: \\$x here is \$x in the file and $x
    // in the folder's name. A slash at the end of the value is not part of the expected path.
    struct {
        const char* label;
        std::optional<std::string> file;  // user-dirs.dirs; none when absent
        std::string expected;
    } cases[] = {
        {"as xdg-user-dirs writes it", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
         home / "Pictures"},
        {"Japanese, quote, blanks", "XDG_PICTURES_DIR=\"$HOME/写真 it's/\"\n", home / "写真 it's"},
        {"shell escapes", "XDG_PICTURES_DIR=\"$HOME/\\\"q\\\" \\$x \\`b\\` \\\\s\"\n", home / "\"q\" $x `b` \\s"},
        {"absolute", "XDG_PICTURES_DIR=\"" + elsewhere.path() + "\"\n", elsewhere.path()},
        {"the last assignment wins", "XDG_PICTURES_DIR=\"$HOME/old\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
         home / "Pictures"},
        {"no file", std::nullopt, home.path()},
        {"not named", "XDG_MUSIC_DIR=\"$HOME/Pictures\"\n#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home.path()},
        {"a folder that does not exist", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home.path()},
        {"switched off", "XDG_PICTURES_DIR=\"$HOME/\"\n", home.path()},
        {"another variable", "XDG_PICTURES_DIR=\"$XDG_DATA_HOME/Pictures\"\n", home.path()},
        {"not quoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", home.path()},
    };
    std::filesystem::create_directory(home / ".config");
    for (const auto& c : cases) {
        // Without this the row that has no file would read the one left by the row before.
        // Removing a file that is not there does nothing.
        std::filesystem::remove(home / ".config/user-dirs.dirs");
        if (c.file) WriteFileBytes(home / ".config/user-dirs.dirs", *c.file);
        EXPECT_EQ(PicturesFolder(), c.expected) << c.label;
    }

    // The file lives in the configuration folder, wherever that is.
    TemporaryFolder config;
    ScopedEnvironment movedConfig("XDG_CONFIG_HOME", config.path());
    // The last row's file is still in .config and would give home, so "old" can only come from
    // this one.
    WriteFileBytes(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/old\"\n");
    EXPECT_EQ(PicturesFolder(), home / "old");
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
