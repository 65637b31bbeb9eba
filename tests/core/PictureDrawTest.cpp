/*
 * Checks the random draw of wallpapers, first on its own and then through the program's commands.
 * The lower tests hand DrawPictures a seeded position source and a stored state, and check that
 * the text forms of the draw and follow states read back. The DrawnChangeTest fixture runs
 * ChangeWallpaperAtRandom and Main against a recording platform, where the draw's state passes
 * from one change to the next in recordingTimedRuns.drawState. Desktop calls pile up in the log,
 * so a test clears it before a change whose calls it counts. Where several picks are right, the
 * tests compare sets or properties instead of one expected picture.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "TestPlatform.h"
#include "core/FollowChange.h"
#include "core/PictureDraw.h"
#include "core/RandomChange.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "tests/support/ScopedEnvironment.h"

namespace hinatamado {
namespace {

using testing::WriteFileBytes;
using Paths = std::vector<std::string>;

// The generator sits behind a shared pointer so that copies of the returned function advance one
// common sequence instead of each replaying it. Both bounds are inclusive, hence count - 1; the
// count must be at least 1, since 0 would wrap round to the largest size_t.
RandomPosition Seeded(uint64_t seed) {
    auto generator = std::make_shared<std::mt19937_64>(seed);
    return [generator](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(*generator); };
}

// Whichever the album and the seed: each round of as many changes as there
// are pictures shows each picture once, and no change repeats the one
// before, also where one round ends and the next begins.
TEST(PictureDraw, EachRoundShowsEveryPictureOnceAndNoneTwiceInARow) {
    // The one-picture album is the case where a repeat cannot be avoided; the others must never
    // repeat.
    const Paths albums[] = {{"a"}, {"a", "b"}, {"a", "b", "c"}, {"a", "b", "c", "d", "e", "f", "g"}};
    for (const Paths& album : albums)
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            // State and generator outlive the rounds, so the step from the last change of one
            // round to the first of the next is tested too.
            DrawState state;
            RandomPosition random = Seeded(seed);
            std::string previous;
            for (int round = 0; round < 3; ++round) {
                std::set<std::string> seen;
                for (size_t change = 0; change < album.size(); ++change) {
                    DrawResult drawn = DrawPictures({"album", album, {}, {MonitorShape::Any}}, state, {}, random);
                    ASSERT_EQ(drawn.pictures.size(), 1u);
                    seen.insert(drawn.pictures[0]);
                    // On the very first change `previous` is still empty, so the check passes
                    // without saying anything.
                    if (album.size() > 1) EXPECT_NE(drawn.pictures[0], previous) << seed;
                    previous = drawn.pictures[0];
                    // Sending the state through its text form each time makes anything lost in
                    // writing or reading show up as a wrong pick later.
                    state = DrawStateFrom(DrawStateText(drawn.state));
                }
                // Seven changes with seven different pictures leave no room for a repeat within
                // the round.
                EXPECT_EQ(seen.size(), album.size()) << "round " << round << " seed " << seed;
            }
        }
}

TEST(PictureDraw, PicturesJoinAndLeaveTheDrawAndAnotherAlbumsDrawIsNotThisOnes) {
    // A round in progress: a, b and gone have been shown, and b was the last. In the second case
    // below, gone drops out and a and b are both used up, so a new round begins; b may not follow
    // itself, which leaves a.
    const DrawState stored{"album", {"a", "b", "gone"}, {"b"}};
    const struct {
        const char* what;
        std::string album;
        Paths eligible;
        std::set<std::string> possible;
    } cases[] = {
        {"the rest of the round, with a newcomer", "album", {"a", "b", "c", "new"}, {"c", "new"}},
        {"a picture gone from the album leaves the round", "album", {"a", "b"}, {"a"}},
        {"another album starts a new draw", "other", {"a", "b", "c"}, {"a", "b", "c"}},
        {"a path twice counts once", "album", {"a", "b", "b", "c", "c", "c"}, {"c"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> seen;
        // Every seed starts from the same stored state, so the picks do not affect one another.
        // Comparing the whole set then checks both that nothing else is drawn and that each
        // possible picture does come up.
        for (uint64_t seed = 1; seed <= 40; ++seed)
            seen.insert(DrawPictures({c.album, c.eligible, {}, {MonitorShape::Any}}, stored, {}, Seeded(seed))
                            .pictures.at(0));
        EXPECT_EQ(seen, c.possible) << c.what;
    }
}

TEST(PictureDraw, MonitorsTakeDifferentPicturesOfTheirShapeWhileTheAlbumAllows) {
    const std::map<std::string, std::pair<int, int>> sides = {
        {"wide1", {4000, 3000}}, {"wide2", {1920, 1080}}, {"tall1", {3000, 4000}}, {"square", {500, 500}}};
    // Returns false for a path without known sides, such as "unknown" below, which must then not
    // be taken as wide or tall.
    const PictureSides sidesOf = [&](const std::string& path, int& width, int& height) {
        auto found = sides.find(path);
        if (found == sides.end()) return false;
        width = found->second.first, height = found->second.second;
        return true;
    };
    using S = MonitorShape;
    // The cases rank the rules. Shape decides first, but with two tall monitors and one tall
    // picture the second monitor takes the wide one: a different picture matters more than a
    // fitting one. A picture is doubled only when the album has no other left.
    const struct {
        const char* what;
        Paths eligible;
        std::vector<MonitorShape> monitors;
        std::vector<std::set<std::string>> possible;  // a monitor each
    } cases[] = {
        {"a wide and a tall monitor", {"wide1", "tall1", "square", "unknown"}, {S::Wide, S::Tall}, {{"wide1"}, {"tall1"}}},
        {"a tall monitor first", {"wide1", "wide2", "tall1"}, {S::Tall, S::Wide}, {{"tall1"}, {"wide1", "wide2"}}},
        {"no tall picture: any other", {"wide1", "square"}, {S::Wide, S::Tall}, {{"wide1"}, {"square"}}},
        {"two tall monitors, one tall picture", {"tall1", "wide1"}, {S::Tall, S::Tall}, {{"tall1"}, {"wide1"}}},
        {"more monitors than pictures", {"wide1"}, {S::Wide, S::Wide}, {{"wide1"}, {"wide1"}}},
    };
    for (const auto& c : cases)
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            DrawResult drawn = DrawPictures({"album", c.eligible, {}, c.monitors}, {}, sidesOf, Seeded(seed));
            // Has to stop the test on a mismatch, because the loop below indexes the pictures by
            // monitor.
            ASSERT_EQ(drawn.pictures.size(), c.monitors.size()) << c.what;
            for (size_t m = 0; m < c.monitors.size(); ++m)
                EXPECT_TRUE(c.possible[m].count(drawn.pictures[m])) << c.what << ": " << drawn.pictures[m];
            // The state keeps one last picture for each monitor, in monitor order.
            EXPECT_EQ(drawn.state.last, drawn.pictures);
        }
}

TEST(PictureDraw, APreferredPictureComesFirstAndTheRestAvoidRepeats) {
    // Picture a is both shown in this round and the last one set, so it is out for either monitor.
    const DrawState stored{"album", {"a"}, {"a"}};
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        DrawResult drawn = DrawPictures({"album", {"a", "b", "c", "new"}, {"new"}, {MonitorShape::Any, MonitorShape::Any}},
                                        stored, {}, Seeded(seed));
        EXPECT_EQ(drawn.pictures[0], "new");
        // The second monitor cannot take new, which the first already has, nor a, which leaves b
        // and c.
        EXPECT_TRUE(drawn.pictures[1] == "b" || drawn.pictures[1] == "c") << drawn.pictures[1];
    }
}

TEST(DrawState, ReadsBackWhatItWroteAndNothingElseGivesANewDraw) {
    // The tab, the blanks and the Japanese text check that a value runs to the end of its line.
    // The two lists hold the same paths in opposite order, so a lost order or swapped lists would
    // be noticed.
    const DrawState state{"/home/u/QOVA.ini\t[旅行]", {"/p/a b.jpg", "/p/c.png"}, {"/p/c.png", "/p/a b.jpg"}};
    EXPECT_EQ(DrawStateFrom(DrawStateText(state)), state);
    // Reading is all or nothing: a header without an album, another number in the header, a
    // missing final newline or one unknown line each give an empty state, not a partly filled one.
    const std::string damaged[] = {
        "",
        "hinatamado draw 1\n",
        "hinatamado draw 2\nalbum x\nshown a\n",
        "hinatamado draw 1\nalbum x\nshown a",      // cut short
        "hinatamado draw 1\nalbum x\nsomething\n",  // a line of no kind
        "hinatamado draw 1\nshown a\n",
    };
    for (const std::string& text : damaged) EXPECT_EQ(DrawStateFrom(text), DrawState{}) << text;
}

TEST(FollowState, TheMonitorsFormReadsBackAndTheOneMonitorFormStaysAsBefore) {
    const FollowState one{"/p/a.jpg", {"/p/a.jpg", "/p/b.jpg"}};
    // The exact text is pinned, not just the round trip, so that a state already stored in this
    // form stays readable.
    EXPECT_EQ(FollowStateText(one), "hinatamado follow state 1\n/p/a.jpg\n/p/a.jpg\n/p/b.jpg\n");
    const FollowState two{"/p/a.jpg", {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}, {"/p/c.jpg"}};
    EXPECT_EQ(FollowStateFrom(FollowStateText(two)), two);
    // In this form a count follows the picture. Rejected are a 3 with a single path after it, a
    // count that is no number, and 0.
    for (const char* damaged : {"hinatamado follow state 2\n/p/a.jpg\n3\n/p/b.jpg\n",
                                "hinatamado follow state 2\n/p/a.jpg\nx\n/p/b.jpg\n",
                                "hinatamado follow state 2\n/p/a.jpg\n0\n/p/b.jpg\n"})
        EXPECT_EQ(FollowStateFrom(damaged), FollowState{}) << damaged;
}

// The draw through the program's own changes: the logon change, the timed
// runs and ランダム設定 share it, with the settings file on disk.
class DrawnChangeTest : public ::testing::Test {
protected:
    // The order of these members matters: `config` is built from `folder`, and `log` refers into
    // `platform`.
    testing::TestPlatform platform;
    testing::TemporaryFolder folder;
    testing::ScopedEnvironment config{"XDG_CONFIG_HOME", folder / "config"};
    testing::DesktopLog& log = platform.recordingDesktop.log;

    void SetUp() override {
        // IniFile is shared by the whole program, so it must point into this test's folder before
        // any settings are written or read.
        IniFile = folder / "QOVA.ini";
        platform.fixedProcess.folder = folder.path();
        platform.fixedProcess.configFolder = folder / "config";
    }
    void Settings(const std::string& content) { WriteFileBytes(IniFile, content); }
    // `extra` lands inside the [QOVA] section, so it has to be whole lines ending in a newline.
    // Keys count from 1 while album rows count from 0: the first path is key 1 and row 0. A path
    // may carry a schedule after "<<".
    std::string Album(const Paths& paths, const std::string& extra = "") {
        std::string text = "[QOVA]\nSelect=0\n" + extra + "[標準]\n";
        for (size_t i = 0; i < paths.size(); ++i) text += std::to_string(i + 1) + "=" + paths[i] + "\n";
        return text;
    }
    void TwoMonitors() {
        // The rectangles give left, top, right and bottom: A is 1920 by 1080 and wide, B is 3000 -
        // 1920 = 1080 by 1920 and tall.
        log.monitors = {{"A", {0, 0, 1920, 1080}}, {"B", {1920, 0, 3000, 1920}}};
    }
};

TEST_F(DrawnChangeTest, OverTwiceTheAlbumEveryPictureComesOnceInEachRoundWhicheverCommandChanges) {
    // Six rows but five pictures, as /p/2.bmp is listed twice; a round is therefore five changes.
    const Paths album = {"/p/1.bmp", "/p/2.bmp", "/p/3.bmp", "/p/2.bmp", "/p/4.bmp", "/p/5.bmp"};
    Settings(Album(album));
    std::string previous;
    for (int round = 0; round < 2; ++round) {
        std::set<std::string> seen;
        for (int change = 0; change < 5; ++change) {
            log.calls.clear();
            RandomChangeResult result = ChangeWallpaperAtRandom();
            ASSERT_TRUE(result.applied);
            EXPECT_EQ(log.calls, Paths{"bitmap " + result.path});
            // Holds for whichever of the two rows of /p/2.bmp is reported.
            EXPECT_EQ(album[static_cast<size_t>(result.albumRow)], result.path);
            EXPECT_NE(result.path, previous);
            previous = result.path;
            seen.insert(result.path);
        }
        EXPECT_EQ(seen.size(), 5u) << "round " << round;
    }
}

TEST_F(DrawnChangeTest, TheLogonChangeTheTimedRunAndTheWindowsChangeShareTheDraw) {
    // The logon change sets one picture; the timed run, once the set
    // changed, and the random change then take the other two.
    Settings(Album({"/p/a.bmp", "/p/b.bmp", "/p/c.bmp<<,15-17,"}));
    platform.files().CreateFolders(folder / "config/autostart");
    // The start-up entry must exist, or the timed run below would change nothing.
    WriteFileBytes(StartupEntryPath(), "[Desktop Entry]\n");
    std::ostringstream failures;
    // The callback stands for opening the window; its 3 would come back as the result if the
    // window were opened, so 0 shows that it was not.
    ASSERT_EQ(Main("/start", [] { return 3; }, failures), 0);
    std::set<std::string> seen{platform.recordingDesktop.Wallpapers().at(0)};
    // Brings /p/c.bmp into its hours, 15-17, which changes the eligible set and so makes the timed
    // run act.
    platform.fixedProcess.now.hour = 15;
    log.calls.clear();
    ASSERT_EQ(Main("/follow", [] { return 3; }, failures), 0);
    ASSERT_EQ(platform.recordingDesktop.Wallpapers(), Paths{"bitmap /p/c.bmp"});  // the newcomer
    seen.insert("bitmap /p/c.bmp");
    log.calls.clear();
    // One of a and b and also c have been shown by now, so the shared draw has a single picture
    // left for this round.
    ASSERT_TRUE(ChangeWallpaperAtRandom().applied);
    seen.insert(platform.recordingDesktop.Wallpapers().at(0));
    EXPECT_EQ(seen, (std::set<std::string>{"bitmap /p/a.bmp", "bitmap /p/b.bmp", "bitmap /p/c.bmp"}));
    EXPECT_EQ(failures.str(), "");
}

TEST_F(DrawnChangeTest, AStateMissingDamagedOrOfAnotherAlbumStartsANewDrawWithoutAWord) {
    Settings(Album({"/p/a.bmp", "/p/b.bmp"}));
    // The album is known by settings path, tab and section together. One state below has the right
    // path with another section, another the right section in a different file; neither may count
    // as this album's.
    const std::string states[] = {
        "",
        "garbage\0\xff\n",
        "hinatamado draw 1\nalbum " + IniFile + "\t[other]\nlast /p/a.bmp\nshown /p/a.bmp\n",
        "hinatamado draw 1\nalbum /elsewhere/QOVA.ini\t[標準]\nlast /p/a.bmp\nshown /p/a.bmp\n",
    };
    for (const std::string& state : states) {
        std::set<std::string> seen;
        for (int i = 0; i < 60 && seen.size() < 2; ++i) {
            // Put back before every change, so each pick is the first of a new draw. Were the
            // state wrongly accepted, /p/a.bmp would count as shown and only /p/b.bmp would ever
            // come. With even picks, 60 tries miss one of the two with a chance of 1 in 2^59.
            platform.recordingTimedRuns.drawState = state;
            RandomChangeResult result = ChangeWallpaperAtRandom();
            EXPECT_TRUE(result.status) << result.status.message();
            seen.insert(result.path);
        }
        EXPECT_EQ(seen.size(), 2u) << state;
        EXPECT_TRUE(platform.scriptedDialogs.shown.empty());
    }
    // This album's own state goes on with it.
    platform.recordingTimedRuns.drawState =
        "hinatamado draw 1\nalbum " + IniFile + "\t[標準]\nlast /p/a.bmp\nshown /p/a.bmp\n";
    // With a already shown, b is the only picture left, so a single try is enough.
    EXPECT_EQ(ChangeWallpaperAtRandom().path, "/p/b.bmp");
}

TEST_F(DrawnChangeTest, WithTheSwitchOnEachMonitorGetsItsOwnPictureOfItsShape) {
    log.pictureSides = {{"/p/wide.jpg", {4000, 3000}}, {"/p/tall.jpg", {3000, 4000}}, {"/p/wide2.png", {640, 480}}};
    Settings(Album({"/p/tall.jpg", "/p/wide.jpg", "/p/wide2.png"}, "Monitors=1\n"));
    TwoMonitors();
    for (int i = 0; i < 6; ++i) {
        log.calls.clear();
        RandomChangeResult result = ChangeWallpaperAtRandom();
        ASSERT_TRUE(result.applied) << result.status.message();
        // One call for each of the two monitors and a closing "show".
        ASSERT_EQ(log.calls.size(), 3u);
        EXPECT_TRUE(log.calls[0] == "monitor A /p/wide.jpg" || log.calls[0] == "monitor A /p/wide2.png") << log.calls[0];
        // The only tall picture comes on B every time: a fitting shape outweighs not repeating the
        // picture before.
        EXPECT_EQ(log.calls[1], "monitor B /p/tall.jpg");
        EXPECT_EQ(log.calls[2], "show");
        // The first monitor's picture is the one the window points at.
        EXPECT_EQ(result.path, log.calls[0].substr(10));
        // The rows follow the album above: tall is 0, wide is 1, wide2 is 2.
        EXPECT_EQ(result.albumRow, result.path == "/p/wide.jpg" ? 1 : 2);
        EXPECT_EQ(result.randomIndex, result.albumRow);
        EXPECT_EQ(result.monitorPaths, (Paths{result.path, "/p/tall.jpg"}));
    }
}

TEST_F(DrawnChangeTest, TheSwitchOffOrOneMonitorIsOnePictureForAllAsBefore) {
    log.pictureSides = {{"/p/a.jpg", {4000, 3000}}};
    // A picture for each monitor needs the switch to be exactly 1 and more than one monitor; each
    // case lacks one of the two.
    const struct {
        const char* what;
        std::string extra;
        std::vector<std::pair<std::string, platform::MonitorRect>> monitors;
    } cases[] = {
        {"switch absent", "", {{"A", {0, 0, 100, 50}}, {"B", {100, 0, 150, 100}}}},
        {"switch 0", "Monitors=0\n", {{"A", {0, 0, 100, 50}}, {"B", {100, 0, 150, 100}}}},
        {"switch another value", "Monitors=yes\n", {{"A", {0, 0, 100, 50}}, {"B", {100, 0, 150, 100}}}},
        {"one monitor", "Monitors=1\n", {{"A", {0, 0, 100, 50}}}},
        {"no desktop wallpaper object", "Monitors=1\n", {}},
    };
    for (const auto& c : cases) {
        Settings(Album({"/p/a.jpg"}, c.extra));
        log.monitors = c.monitors;
        log.calls.clear();
        log.sidesAsked.clear();
        RandomChangeResult result = ChangeWallpaperAtRandom();
        EXPECT_TRUE(result.applied) << c.what;
        EXPECT_EQ(log.calls, (Paths{"create", "get", "wallpaper /p/a.jpg", "apply 7"})) << c.what;
        // Picture sizes are not asked for when one picture serves all monitors.
        EXPECT_TRUE(log.sidesAsked.empty()) << c.what;
        EXPECT_TRUE(result.monitorPaths.empty()) << c.what;
    }
}

TEST_F(DrawnChangeTest, AFailedMonitorChangeKeepsTheDrawAndSaysWhy) {
    Settings(Album({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}, "Monitors=1\n"));
    TwoMonitors();
    log.applyFails = true;
    RandomChangeResult result = ChangeWallpaperAtRandom();
    EXPECT_FALSE(result.applied);
    EXPECT_FALSE(result.status);
    // With no change made there is no row for the window to point at.
    EXPECT_EQ(result.albumRow, -1);
    // The state stays empty, so pictures that never reached the desktop do not count as shown and
    // can still be drawn.
    EXPECT_EQ(platform.recordingTimedRuns.drawState, "");
}

TEST_F(DrawnChangeTest, ATimedRunGivesEachMonitorItsPictureAndKeepsThemWhileTheSetStays) {
    // Hours 9-13 run to 13:59, so /p/c.bmp is just out at 14:30.
    Settings(Album({"/p/a.bmp", "/p/b.bmp", "/p/c.bmp<<,9-13,"}, "Monitors=1\n"));
    TwoMonitors();
    platform.files().CreateFolders(folder / "config/autostart");
    WriteFileBytes(StartupEntryPath(), "[Desktop Entry]\n");
    std::ostringstream failures;
    // 14:30: a and b eligible, one on each monitor.
    ASSERT_EQ(Main("/start", [] { return 3; }, failures), 0);
    ASSERT_EQ(log.calls.size(), 3u);
    const FollowState stored = FollowStateFrom(platform.recordingTimedRuns.state);
    EXPECT_EQ(stored.eligible, (Paths{"/p/a.bmp", "/p/b.bmp"}));
    // Compared as sets, since which monitor gets which picture is left to the draw.
    EXPECT_EQ(std::set<std::string>({stored.picture, stored.otherMonitors.at(0)}),
              (std::set<std::string>{"/p/a.bmp", "/p/b.bmp"}));
    log.calls.clear();
    ASSERT_EQ(Main("/follow", [] { return 3; }, failures), 0);
    EXPECT_TRUE(log.calls.empty());  // nothing changed
    // One of them has gone from the album.
    Settings(Album({stored.picture, "/p/c.bmp<<,9-15,", "/p/d.bmp"}, "Monitors=1\n"));
    // The eligible set is now the first monitor's picture, c (its hours now run to 15:59) and d.
    // The other monitor's picture is no longer eligible, so the run acts and makes three calls
    // again.
    ASSERT_EQ(Main("/follow", [] { return 3; }, failures), 0);
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(failures.str(), "");
}

}  // namespace
}  // namespace hinatamado
