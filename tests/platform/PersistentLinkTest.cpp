// The plain-named links made for desktops that would mangle a picture's
// name, on the real file system: only links the program made are replaced
// or removed, a link in the place of its folder is not followed, and a
// failure says what failed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/freedesktop/wallpaper/PersistentLink.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::ReadFileBytes;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::WriteFileBytes;
namespace fs = std::filesystem;

// The start of each link's file name. It also tells the links of one desktop from those of another
// when old ones are removed.
const std::string kPrefix = "plasma-wallpaper-";

// Gives each test a data home and a home inside a temporary folder, so that the links are made
// there and not among the user's own files.
class PersistentLinkTest : public ::testing::Test {
protected:
    // The variables belong to the whole process and a test may change them, so they are set anew
    // before each test.
    void SetUp() override {
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("HOME", (folder_ / "home").c_str(), 1);
        // The name holds a quote, a blank, a backslash and a Japanese character, the kind of name
        // a plain-named link is made for.
        picture_ = folder_ / "it's \\ 夏.png";
        WriteFileBytes(picture_, "picture");
        other_ = folder_ / "other.png";
        WriteFileBytes(other_, "another picture");
        // Where the links are expected under XDG_DATA_HOME. The folder is not created here.
        links_ = folder_ / "data/hinatamado";
    }

    // The link the program makes for `path`, and nothing else left beside it.
    std::string LinkFor(const std::string& path) {
        // The name can only be learnt by making the link once. The folder is then emptied, so a
        // test can plant something under that very name; `remove_all` does not follow links, so
        // the picture stays.
        std::string link;
        EXPECT_TRUE(MakePersistentLink(path, kPrefix, link).ok());
        fs::remove_all(links_);
        fs::create_directories(links_);
        return link;
    }

    TemporaryFolder folder_{"hinatamado-links"};
    std::string picture_, other_, links_;
};

TEST_F(PersistentLinkTest, OnlyALinkTheProgramMadeIsReplaced) {
    const std::string link = LinkFor(picture_);
    ASSERT_EQ(link.rfind(links_ + "/" + kPrefix, 0), 0u) << link;
    // `plant` sets the scene and `check` looks at what is there afterwards, whether or not a link
    // was made. `said` must be part of the failure's message and is not looked at on success.
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool made;
        std::string said;
        std::function<void()> check;
    };
    // The returned check runs long after this call, so it captures its strings by value. That it
    // is a link is asserted first, as `read_symlink` throws on anything else.
    auto pointsAt = [](const std::string& link, const std::string& target) {
        return [=] {
            ASSERT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link).string(), target);
        };
    };
    // A link is ruled out first, because reading the bytes would follow it and could find the
    // right ones elsewhere.
    auto holds = [](const std::string& file, const std::string& bytes) {
        return [=] {
            ASSERT_FALSE(fs::is_symlink(file)) << file;
            EXPECT_EQ(ReadFileBytes(file), bytes);
        };
    };
    const Case cases[] = {
        {"nothing there", [] {}, true, "", pointsAt(link, picture_)},
        {"the program's own link", [&] { fs::create_symlink(picture_, link); }, true, "", pointsAt(link, picture_)},
        {"a file of the user's", [&] { WriteFileBytes(link, "mine"); }, false, "is not a link this program made",
         holds(link, "mine")},
        {"a link of the user's", [&] { fs::create_symlink(other_, link); }, false, "is not a link this program made",
         pointsAt(link, other_)},
        {"a file of the user's with the fresh link's name", [&] { WriteFileBytes(link + ".new", "mine"); }, false,
         ".new is already there", holds(link + ".new", "mine")},
        {"a fresh link left by an interrupted change", [&] { fs::create_symlink(picture_, link + ".new"); }, true, "",
         [&] {
             // The check that `pointsAt` builds is run at once, as the second half of this case.
             pointsAt(link, picture_)();
             // `symlink_status` looks at the link itself; a plain `exists` follows it and would
             // miss one whose target is gone.
             EXPECT_FALSE(fs::exists(fs::symlink_status(link + ".new")));
         }},
        {"a link in the place of the folder",
         [&] {
             // The folder must go first to free its name for the link. The case then checks that
             // nothing was written through it into the other folder.
             fs::remove_all(links_);
             fs::create_directories(folder_ / "elsewhere");
             fs::create_directory_symlink(folder_ / "elsewhere", links_);
         },
         false, links_ + " is not a folder but a link", [&] { EXPECT_TRUE(fs::is_empty(folder_ / "elsewhere")); }},
        {"a file in the place of a folder above",
         [&] {
             // Here the file stands one level above the links' folder, so the message must name
             // that level.
             fs::remove_all(folder_ / "data");
             WriteFileBytes(folder_ / "data", "mine");
         },
         false, (folder_ / "data") + " is not a folder", holds(folder_ / "data", "mine")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a real, empty folder, whatever the one before planted. A link in
        // its place is removed without touching the folder it leads to.
        fs::remove_all(folder_ / "data");
        fs::create_directories(links_);
        c.plant();
        std::string made;
        Status status = MakePersistentLink(picture_, kPrefix, made);
        EXPECT_EQ(status.ok(), c.made) << status.message();
        if (!c.made) EXPECT_NE(status.message().find(c.said), std::string::npos) << status.message();
        // The name depends on the picture and the prefix alone, so making the link again gives the
        // one learnt at the start.
        if (c.made) EXPECT_EQ(made, link);
        c.check();
    }
}

// The links' folder follows the base directory rules the other user folders
// follow: a relative XDG_DATA_HOME does not count, and without any home
// there is no folder at all (a made-up account, as only root can become).
TEST_F(PersistentLinkTest, TheFolderFollowsTheUsersDataHome) {
    setenv("XDG_DATA_HOME", "relative/data", 1);
    std::string made;
    ASSERT_TRUE(MakePersistentLink(picture_, kPrefix, made).ok());
    EXPECT_EQ(made.rfind(folder_ / "home/.local/share/hinatamado/" + kPrefix, 0), 0u) << made;
    // Nothing may have been made under the directory the test runs in, which is where the relative
    // path would lead.
    EXPECT_FALSE(fs::exists("relative"));

    // Only a privileged process can change to another user, so the rest is left out for ordinary
    // users.
    if (geteuid() != 0) return;
    // It runs in a child process, so the lost variables and the changed user do not reach the
    // other tests. The child ends with 0 for the expected failure, 1 for any other result and 2 if
    // the user could not be changed.
    EXPECT_EXIT(
        {
            unsetenv("XDG_DATA_HOME");
            unsetenv("HOME");
            if (setresuid(54321, 54321, 54321) != 0) _exit(2);
            std::string nowhere;
            Status status = MakePersistentLink(picture_, kPrefix, nowhere);
            _exit(!status.ok() && status.message().find("no home folder") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PersistentLinkTest, OnlyTheProgramsOtherLinksAreRemoved) {
    std::string kept, earlier, interrupted, otherPrefix;
    // No picture of this name was written, so the link leads nowhere. Renamed with `.new`, it
    // stands for what an interrupted change leaves.
    ASSERT_TRUE(MakePersistentLink(folder_ / "interrupted.png", kPrefix, interrupted).ok());
    fs::rename(interrupted, interrupted + ".new");
    ASSERT_TRUE(MakePersistentLink(other_, kPrefix, earlier).ok());
    ASSERT_TRUE(MakePersistentLink(other_, "lxde-wallpaper-", otherPrefix).ok());
    ASSERT_TRUE(MakePersistentLink(picture_, kPrefix, kept).ok());
    const std::string usersFile = links_ + "/" + kPrefix + "notes.txt";
    // This link has the prefix, a picture's ending and a real picture as its target, but not the
    // name the program gives that picture's link, so it must stay.
    const std::string usersLink = links_ + "/" + kPrefix + "0123456789abcdef.png";
    WriteFileBytes(usersFile, "mine");
    fs::create_symlink(other_, usersLink);

    RemoveOtherPersistentLinks(kPrefix, kept);
    // The links are looked at without following them; the interrupted one has no target and would
    // seem absent even if it were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(earlier)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(interrupted + ".new")));
    for (const std::string& left : {kept, otherPrefix, usersFile, usersLink})
        EXPECT_TRUE(fs::exists(fs::symlink_status(left))) << left;

    // Through a link in the place of the folder, another folder's links of
    // the same making are not reached.
    fs::rename(links_, folder_ / "elsewhere");
    fs::create_directory_symlink(folder_ / "elsewhere", links_);
    // The link to keep is one that does not exist. Were `kept` named here, it would be spared in
    // any case and its survival would prove nothing.
    RemoveOtherPersistentLinks(kPrefix, links_ + "/" + kPrefix + "none.png");
    EXPECT_TRUE(fs::is_symlink(fs::path(folder_ / "elsewhere") / fs::path(kept).filename()));
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
