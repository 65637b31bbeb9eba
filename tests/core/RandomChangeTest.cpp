/*
 * Drives a random wallpaper change from a settings text in a temporary folder through to the calls
 * a recording desktop logs. The first tests check which picture is picked and how it is reported,
 * the later ones how the extension selects a route and how the Active Desktop route asks, applies
 * and fails. The scripted platform replaces the real desktop, dialogs and clock, so a test sets
 * its flags first, makes the change, then compares the logged calls in order.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "TestPlatform.h"
#include "core/RandomChange.h"
#include "core/SettingsFile.h"
#include "core/WallpaperApplier.h"

namespace hinatamado {
namespace {

using testing::WriteFileBytes;

// ChangeWallpaperAtRandom takes no path: it reads the global IniFile, which SetUp points at this
// test's own folder. The reference calls is bound to the log inside platform, so platform has to
// stay declared before it.
class RandomChangeTest : public ::testing::Test {
protected:
    testing::TestPlatform platform;
    testing::TemporaryFolder folder;
    std::vector<std::string>& calls = platform.recordingDesktop.log.calls;

    void SetUp() override { IniFile = folder / "QOVA.ini"; }
    void Settings(const std::string& content) { WriteFileBytes(IniFile, content); }
};

// Album index 1 is 旅行. Its first picture is dated 8/18, a day late; the second starts at 15, after
// 14:30; the fourth has its first and last weekday flags set, and Wednesday is the fourth flag.
// That leaves the third picture, so it is number 0 among the eligible ones but row 2 of the album,
// counted from 0.
TEST_F(RandomChangeTest, TheOneEligiblePictureIsAlwaysChosenAndItsAlbumRowReported) {
    // Now is Wednesday 17 August 2005, 14:30.
    Settings("[QOVA]\nGroups=標準,旅行\nSelect=1\n[旅行]\n1=/p/never.jpg<<8/18,,\n2=/p/nor.bmp<<,15-17,\n"
             "3=/p/yes.png<<,9-17,\n4=/p/no.jpg<<,,1/0/0/0/0/0/1\n");
    for (int i = 0; i < 5; ++i) {
        RandomChangeResult result = ChangeWallpaperAtRandom();
        EXPECT_EQ(result.randomIndex, 0);
        EXPECT_EQ(RandomIndex, 0);
        EXPECT_EQ(result.albumRow, 2);
        EXPECT_EQ(result.path, "/p/yes.png");
        EXPECT_TRUE(result.applied);
    }
    EXPECT_EQ(calls.back(), "apply 7");
    EXPECT_EQ(calls[calls.size() - 2], "wallpaper /p/yes.png");
    // A change switches the busy pointer on and then off again, so five changes leave ten entries.
    EXPECT_EQ(platform.scriptedDialogs.pointer, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
}

// A.jpg is dated 8/18 and drops out, leaving B at index 0 and row 1, and C at index 1 and row 2.
// The loop ends as soon as both pairs were seen; 200 tries make missing one of two evenly drawn
// pictures practically impossible.
TEST_F(RandomChangeTest, RandomIndexCountsOnlyEligiblePicturesWhileTheRowCountsTheAlbum) {
    Settings("[QOVA]\nSelect=0\n[標準]\n1=/p/A.jpg<<8/18,,\n2=/p/B.bmp\n3=/p/C.png\n");
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 200 && seen.size() < 2; ++i) {
        RandomChangeResult result = ChangeWallpaperAtRandom();
        seen.insert({result.randomIndex, result.albumRow});
    }
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "bitmap /p/B.bmp"), calls.end());
}

TEST_F(RandomChangeTest, NothingIsAppliedWhenNothingIsEligibleOrNoAlbumIsSelected) {
    const char* settings[] = {
        "[QOVA]\nSelect=0\n[標準]\n1=/p/A.jpg<<8/18,,\n",  // nothing eligible
        "[QOVA]\nSelect=0\n",                              // empty album
        "[QOVA]\nGroups=a,b\nSelect=2\n[a]\n1=/a.jpg\n",   // index past the list
        "[QOVA]\nGroups=a\nSelect=-1\n[a]\n1=/a.jpg\n",    // no album selected
        "[QOVA]\nGroups=\nSelect=0\n[a]\n1=/a.jpg\n",      // no albums at all
    };
    for (const char* content : settings) {
        Settings(content);
        // Starting from 5 shows that the change itself resets the global index to 0 when it finds
        // nothing to pick.
        RandomIndex = 5;
        RandomChangeResult result = ChangeWallpaperAtRandom();
        EXPECT_EQ(RandomIndex, 0) << content;
        EXPECT_EQ(result.albumRow, -1) << content;
        EXPECT_FALSE(result.applied) << content;
        // The log is not cleared between the rounds, so one stray desktop call would fail this
        // round and those after it.
        EXPECT_TRUE(calls.empty()) << content;
        EXPECT_EQ(platform.scriptedDialogs.pointer.back(), false);
    }
}

// Albums of one picture make the draw certain, so the logged call tells which album was selected.
// "1.5" rounds to the even 2 and selects c, "abc" reads as 0 and selects a.
TEST_F(RandomChangeTest, TheSelectedIndexIsReadAsARoundedNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.5", "bitmap /c.bmp"}, {"abc", "bitmap /a.bmp"}, {"1", "bitmap /b.bmp"}};
    for (const auto& [select, call] : cases) {
        Settings(std::string("[QOVA]\nGroups=a,b,c\nSelect=") + select + "\n[a]\n1=/a.bmp\n[b]\n1=/b.bmp\n[c]\n1=/c.bmp\n");
        calls.clear();
        ChangeWallpaperAtRandom();
        EXPECT_EQ(calls, std::vector<std::string>{call}) << select;
    }
}

// A picture was eligible here, yet albumRow stays -1 because the change failed. The pointer must
// go back on this path too, or the user would be left with the busy one.
TEST_F(RandomChangeTest, AnApplierFailureIsReportedAndThePointerRestored) {
    Settings("[QOVA]\nSelect=0\n[標準]\n1=/p/a.jpg\n");
    platform.recordingDesktop.log.createFails = true;
    RandomChangeResult result = ChangeWallpaperAtRandom();
    EXPECT_FALSE(result.applied);
    EXPECT_FALSE(result.status);
    EXPECT_EQ(result.albumRow, -1);
    EXPECT_EQ(platform.scriptedDialogs.pointer, (std::vector<bool>{true, false}));
}

#if defined(_WIN32)
// The formats phones save that no route reads are named; any other file of
// no picture extension stays without a word, as before.
TEST_F(RandomChangeTest, APictureOfAFormatNoRouteReadsIsRefusedNamingIt) {
    // The refusal comes before the desktop is touched, so the log stays empty, and the reason
    // travels in the status message. The extension is compared without regard to case, and .heif
    // shares the text of .heic.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/phone.HEIC", "HEIC pictures"}, {"/p/phone.heif", "HEIC pictures"}, {"/p/phone.avif", "AVIF pictures"}};
    for (const auto& [path, reason] : cases) {
        Settings(std::string("[QOVA]\nSelect=0\n[標準]\n1=") + path + "\n");
        RandomChangeResult result = ChangeWallpaperAtRandom();
        EXPECT_FALSE(result.applied) << path;
        EXPECT_NE(result.status.message().find(reason), std::string::npos) << result.status.message();
        EXPECT_TRUE(calls.empty()) << path;
    }
    Settings("[QOVA]\nSelect=0\n[標準]\n1=/p/notes.txt\n");
    EXPECT_TRUE(ChangeWallpaperAtRandom().status.ok());
}
#endif

// The last extension decides, so "pic.bmp.txt" has no route, and a bare "bmp" without a dot is no
// extension.
TEST(WallpaperRouteOf, ChoosesByTheExtensionInAnyCase) {
    const std::pair<const char*, WallpaperRoute> cases[] = {
        {"/p/PIC.JPG", WallpaperRoute::ActiveDesktop}, {"/p/pic.Gif", WallpaperRoute::ActiveDesktop},
        {"/p/pic.png", WallpaperRoute::ActiveDesktop}, {"/p/pic.jpeg", WallpaperRoute::ActiveDesktop},
        {"/p/PIC.JPEG", WallpaperRoute::ActiveDesktop}, {"/p/pic.BMP", WallpaperRoute::Bitmap},
        {"/p/pic.tif", WallpaperRoute::None},           {"bmp", WallpaperRoute::None},
        {"", WallpaperRoute::None},                     {"/p/pic.bmp.txt", WallpaperRoute::None},
#if defined(_WIN32)
        // WebP through the system's codec; HEIC and AVIF wait for a Windows decoder.
        {"/p/pic.WebP", WallpaperRoute::ActiveDesktop},
        {"/p/pic.heic", WallpaperRoute::None},
#else
        {"/p/pic.WebP", WallpaperRoute::ActiveDesktop}, {"/p/pic.HEIC", WallpaperRoute::ActiveDesktop},
        {"/p/pic.heif", WallpaperRoute::ActiveDesktop}, {"/p/pic.avif", WallpaperRoute::ActiveDesktop},
#endif
    };
    for (const auto& [path, route] : cases) EXPECT_EQ(WallpaperRouteOf(path), route) << path;
}

class ActiveDesktopTest : public ::testing::Test {
protected:
    testing::TestPlatform platform;
    testing::DesktopLog& log = platform.recordingDesktop.log;
};

TEST_F(ActiveDesktopTest, EnabledComponentsMeanNoQuestion) {
    ASSERT_TRUE(SetWallpaperByActiveDesktop("/p/a.jpg"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"create", "get", "wallpaper /p/a.jpg", "apply 7"}));
    EXPECT_TRUE(platform.scriptedDialogs.shown.empty());
}

// Answering No still sets the picture, with the same calls as when components are enabled.
// Answering Yes stores the option and applies it before the wallpaper is set, hence two apply
// calls.
TEST_F(ActiveDesktopTest, TheQuestionsAnswerDecidesWhetherTheOptionsChange) {
    log.enableComponents = 0;
    platform.scriptedDialogs.yesNoAnswer = platform::IDNO;
    ASSERT_TRUE(SetWallpaperByActiveDesktop("/p/a.jpg"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"create", "get", "wallpaper /p/a.jpg", "apply 7"}));
    ASSERT_EQ(platform.scriptedDialogs.shown.size(), 1u);
    const testing::ShownBox& box = platform.scriptedDialogs.shown.front();
    EXPECT_EQ(box.caption, "ひなたまど");
    EXPECT_EQ(box.style, 36u);
    EXPECT_EQ(box.text, "ActiveDesktopが有効になっていません。\r\n有効にしますか？");

    log.calls.clear();
    platform.scriptedDialogs.yesNoAnswer = platform::IDYES;
    ASSERT_TRUE(SetWallpaperByActiveDesktop("/p/b.png"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"create", "get", "set 1", "apply 7", "wallpaper /p/b.png", "apply 7"}));
}

// The first apply, the one for the option, already fails, so the call ends there and no wallpaper
// is set.
TEST_F(ActiveDesktopTest, AFailingApplyFailsTheCall) {
    log.applyFails = true;
    log.enableComponents = 0;
    platform.scriptedDialogs.yesNoAnswer = platform::IDYES;
    EXPECT_FALSE(SetWallpaperByActiveDesktop("/p/a.jpg"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"create", "get", "set 1", "apply 7"}));
}

}  // namespace
}  // namespace hinatamado
