// The schedule dialog's behaviour: loading a schedule into the fields, the
// enabling rule, the user's edits and the result text.
#include <gtest/gtest.h>

#include "RecordingViews.h"
#include "WindowTestFixture.h"

namespace hinatamado::testing {
namespace {

// One stored schedule and what the dialog must show for it: the three switches, the four text
// boxes, and the weekdays as seven digits, where 0 is clear, 1 ticked and 2 grey.
struct LoadCase {
    const char* schedule;
    bool date, hours, weekdays;
    const char *month, *day, *first, *last;
    const char* days;
};

TEST(PicSetTest, LoadsAStoredScheduleIntoItsFields) {
    // Commas separate date, hours and weekdays, and a part that isn't empty switches itself on.
    // Date and hours split at their first separator, so "1/2/3" gives "1" and "2/3"; without one
    // the text goes to the second box, as "1224" does. Missing weekdays stay clear and those after
    // the seventh are ignored. A fourth piece, as in the row ending in ",x", leaves the weekdays
    // off but still loads the other two.
    const LoadCase cases[] = {
        {"", false, false, false, "", "", "", "", "0000000"},
        {"12/24,,", true, false, false, "12", "24", "", "", "0000000"},
        {"12/24,9-17,0/1/1/1/1/1/0", true, true, true, "12", "24", "9", "17", "0111110"},
        {",9-17,", false, true, false, "", "", "9", "17", "0000000"},
        {",,1/0/0/0/0/0/1", false, false, true, "", "", "", "", "1000001"},
        {"1224,9,", true, true, false, "", "1224", "", "9", "0000000"},
        {"1/2/3,8-9-10,", true, true, false, "1", "2/3", "8", "9-10", "0000000"},
        {"3/5", true, false, false, "3", "5", "", "", "0000000"},
        {",,1/1", false, false, true, "", "", "", "", "1100000"},
        {",,1/1/1/1/1/1/1/1/1", false, false, true, "", "", "", "", "1111111"},
        // Only the numbers 0, 1 and 2 themselves give a state: "1.4" and
        // "0.6" are neither, as the schedule rule reads them.
        {",,2/x/3/-1/ 1/1.4/0.6", false, false, true, "", "", "", "", "2000100"},
        {",,1.0/+1/2.00/ 0 /1/1/1", false, false, true, "", "", "", "", "1120111"},
        // Full-width digits in a weekday part are the digits; the texts of the
        // boxes stay as typed.
        {"１２/２４,９-１７,０/１/１/１/１/１/２", true, true, true, "１２", "２４", "９", "１７", "0111112"},
        {"1/2,3-4,1/1/1/1/1/1/1,x", true, true, false, "1", "2", "3", "4", "0000000"},
        {" 5 / x,a-b,", true, true, false, " 5 ", " x", "a", "b", "0000000"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.schedule);
        PicSet dialog(c.schedule);
        RecordingPicSetView view;
        dialog.Attach(view);
        EXPECT_EQ(view.switches[0], c.date);
        EXPECT_EQ(view.switches[1], c.hours);
        EXPECT_EQ(view.switches[2], c.weekdays);
        // Loading must enable the fields of a part exactly when its switch is on, the same rule a
        // click follows later.
        for (int part = 0; part < PicSet::kParts; ++part) EXPECT_EQ(view.enabled[part], view.switches[part]);
        EXPECT_EQ(view.texts[0], c.month);
        EXPECT_EQ(view.texts[1], c.day);
        EXPECT_EQ(view.texts[2], c.first);
        EXPECT_EQ(view.texts[3], c.last);
        EXPECT_EQ(view.Days(), c.days);
        // "!!" stands until OK is accepted. It has to differ from "", which is a real result: a
        // schedule with every part off.
        EXPECT_EQ(dialog.ResultText(), "!!");
    }
}

TEST(PicSetTest, OkWithoutChangesGivesTheScheduleBack) {
    // The result is formed anew from the fields, so it can differ in form from what was loaded.
    // Once a part is on, both commas are written, making "3/5" into "3/5,,". "1224" was loaded
    // into the day box and so comes back as "/1224".
    const std::pair<const char*, const char*> cases[] = {
        {"12/24,,", "12/24,,"},
        {"12/24,9-17,0/1/1/1/1/1/0", "12/24,9-17,0/1/1/1/1/1/0"},
        {",,2/1/0/0/0/0/2", ",,2/1/0/0/0/0/2"},  // grey stays grey
        {",,0/0/0/0/0/1.4/0", ",,0/0/0/0/0/0/0"},   // and "1.4" stays off
        {"3/5", "3/5,,"},
        {"1224,,", "/1224,,"},
        {"", ""},
    };
    for (const auto& [schedule, expected] : cases) {
        SCOPED_TRACE(schedule);
        PicSet dialog(schedule);
        RecordingPicSetView view;
        dialog.Attach(view);
        dialog.OkPressed();
        EXPECT_EQ(dialog.ResultText(), expected);
        EXPECT_TRUE(view.closed);
    }
}

TEST(PicSetTest, OkFormsTheScheduleFromTheSwitchedOnParts) {
    struct Case {
        const char* name;
        const char* schedule;
        // Plays the user between Attach and OK. Parts are numbered 0 date, 1 hours, 2 weekdays;
        // text boxes 0 month, 1 day, 2 first hour, 3 last hour.
        std::function<void(PicSet&, RecordingPicSetView&)> edit;
        const char* result;
    } cases[] = {
        {"no day ticked", "", [](PicSet& d, RecordingPicSetView&) { d.SwitchClicked(2, true); }, ",,0/0/0/0/0/0/0"},
        {"blanks stay as typed", "",
         [](PicSet& d, RecordingPicSetView&) {
             d.SwitchClicked(1, true);
             d.TextEdited(2, " 9");
             d.TextEdited(3, "17");
         },
         ", 9-17,"},
        {"a switched-off part keeps its fields but is left out", "",
         [](PicSet& d, RecordingPicSetView& view) {
             d.SwitchClicked(0, true);
             d.TextEdited(0, "5");
             d.TextEdited(1, "1");
             d.SwitchClicked(0, false);
             EXPECT_FALSE(view.enabled[0]);
             d.SwitchClicked(0, true);
             EXPECT_TRUE(view.enabled[0]);
             // Switching off and on again must not clear the boxes, so a user can undo a wrong
             // click without typing the date again.
             EXPECT_EQ(d.Text(0), "5");
             d.SwitchClicked(0, false);
             d.SwitchClicked(1, true);
             // One filled box is enough for a part: with the first hour empty the hours become
             // "-3", and the date, off again by now, leaves just its comma.
             d.TextEdited(3, "3");
         },
         ",-3,"},
        {"clicks tick and clear; grey becomes ticked", ",,2/0/0/0/0/0/1",
         [](PicSet& d, RecordingPicSetView& view) {
             // Starting from 2/0/0/0/0/0/1, day 0 goes from grey to ticked, day 1 from clear to
             // ticked and day 6 from ticked to clear.
             d.WeekdayClicked(0);
             d.WeekdayClicked(1);
             d.WeekdayClicked(6);
             EXPECT_EQ(view.Days(), "1100000");
         },
         ",,1/1/0/0/0/0/0"},
        {"every switch cleared removes the schedule", "12/24,9-17,0/1/1/1/1/1/0",
         [](PicSet& d, RecordingPicSetView&) {
             for (int part = 0; part < PicSet::kParts; ++part) d.SwitchClicked(part, false);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PicSet dialog(c.schedule);
        RecordingPicSetView view;
        dialog.Attach(view);
        c.edit(dialog, view);
        dialog.OkPressed();
        EXPECT_TRUE(view.closed);
        EXPECT_EQ(dialog.ResultText(), c.result);
    }
}

TEST(PicSetTest, OkRefusesASwitchedOnPartWithBothBoxesEmpty) {
    // Receives the message boxes the view asks for, so it has to exist before OK is pressed.
    RecordingPlatform platform;
    PicSet dialog("");
    RecordingPicSetView view;
    dialog.Attach(view);
    dialog.SwitchClicked(0, true);
    dialog.SwitchClicked(1, true);
    struct Step {
        const char* month;
        const char* first;
        bool refused;
    } steps[] = {{"", "", true}, {"3", "", true}, {"3", "9", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "month '" << step.month << "' first '" << step.first << "'");
        // Boxes pile up from step to step, so without this the second refusal would count two and
        // the accepted press would not look silent.
        platform.scriptedDialogs.shown.clear();
        dialog.TextEdited(0, step.month);
        dialog.TextEdited(2, step.first);
        dialog.OkPressed();
        if (step.refused) {
            ASSERT_EQ(platform.scriptedDialogs.shown.size(), 1u);  // one message per press
            const ShownBox& box = platform.scriptedDialogs.shown[0];
            EXPECT_EQ(box.text, "必要な数値を入力してください");
            EXPECT_EQ(box.caption, "設定");
            EXPECT_EQ(box.style, 64u);
            EXPECT_EQ(box.owner, view.BoxOwner());
            EXPECT_FALSE(view.closed);
            EXPECT_EQ(dialog.ResultText(), "!!");
            // The typed text must survive the refusal, so the user need only fill in what is
            // missing.
            EXPECT_EQ(dialog.Text(0), step.month);
        } else {
            EXPECT_TRUE(platform.scriptedDialogs.shown.empty());
            EXPECT_TRUE(view.closed);
            EXPECT_EQ(dialog.ResultText(), "3/,9-,");
        }
    }
}

TEST(PicSetTest, CancelChangesNothing) {
    PicSet dialog("12/24,,");
    RecordingPicSetView view;
    dialog.Attach(view);
    dialog.SwitchClicked(1, true);
    // With this edit OK would give "12/24,9-,", so an unchanged "!!" shows that Cancel passes none
    // of it on.
    dialog.TextEdited(2, "9");
    dialog.CancelPressed();
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(dialog.ResultText(), "!!");
}

}  // namespace
}  // namespace hinatamado::testing
