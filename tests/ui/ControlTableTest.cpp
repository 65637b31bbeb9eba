// The control table names, for every control a user can use, a command its
// window's behaviour runs: both toolkits wire from the table alone, so a
// control without one, or with another window's, would do nothing.
#include "RecordingViews.h"
#include "WindowTestFixture.h"
#include "ui/Layout.h"

namespace hinatamado::testing {
namespace {

class ControlTableTest : public WindowTest {};

bool Usable(layout::Kind kind) {
    return kind != layout::Kind::Frame && kind != layout::Kind::Panel && kind != layout::Kind::Label;
}

// Every command `table` names, with the control it belongs to ("" for the
// window's close box); a control that takes drops names what a drop runs.
std::vector<std::pair<std::string, Command>> CommandsOf(const layout::Window& table) {
    std::vector<std::pair<std::string, Command>> commands;
    for (const layout::Control& control : table.controls) {
        const std::string name(control.name);
        if (Usable(control.kind)) commands.emplace_back(name, control.command);
        else EXPECT_EQ(control.command, Command::None) << name;
        if (control.doubleClick != Command::None) commands.emplace_back(name + " double-click", control.doubleClick);
        EXPECT_EQ(control.drop != Command::None, (control.flags & layout::AcceptsDrops) != 0) << name;
        if (control.drop != Command::None) commands.emplace_back(name + " drop", control.drop);
    }
    commands.emplace_back("close box", table.closeBox);
    return commands;
}

template <class Behaviour>
void ExpectEveryCommandRuns(Behaviour& behaviour, const layout::Window& table) {
    for (const auto& [name, command] : CommandsOf(table)) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(behaviour.Run(command));
    }
}

TEST_F(ControlTableTest, EveryUsableControlRunsACommandOfItsOwnWindow) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=" + MakeFile("a.bmp") + "\n");
    {
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        ExpectEveryCommandRuns(window, layout::kDeskTopBMP);
        EXPECT_FALSE(window.Run(Command::Ok));
        EXPECT_FALSE(window.Run(Command::None));
    }
    {
        PicSet dialog("");
        RecordingPicSetView view;
        dialog.Attach(view);
        ExpectEveryCommandRuns(dialog, layout::kPicSet);
        EXPECT_FALSE(dialog.Run(Command::AddPictures));
    }
    {
        GroupEdit editor;
        RecordingGroupEditView view;
        editor.Attach(view);
        ExpectEveryCommandRuns(editor, layout::kGroupEdit);
        EXPECT_FALSE(editor.Run(Command::Cancel));
    }
}

// What came with a command reaches the behaviour: the part, box or day of
// the control, the state, the text, the row.
TEST_F(ControlTableTest, ACommandCarriesWhatCameWithIt) {
    PicSet dialog("");
    RecordingPicSetView view;
    dialog.Attach(view);
    const layout::Control& hours = *layout::Find(layout::kPicSet, "Check2");
    dialog.Run(hours.command, {.item = hours.item, .on = true});
    EXPECT_TRUE(dialog.Switch(1));
    EXPECT_TRUE(view.enabled[1]);
    const layout::Control& lastHour = *layout::Find(layout::kPicSet, "Text4");
    dialog.Run(lastHour.command, {.item = lastHour.item, .text = "17"});
    EXPECT_EQ(dialog.Text(3), "17");
    const layout::Control& friday = *layout::Find(layout::kPicSet, "Check4(5)");
    dialog.Run(friday.command, {.item = friday.item});
    EXPECT_EQ(view.Days(), "0000010");

    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n[旅行]\n1=/p/b.bmp\n");
    RecordingDeskTopBMPView windowView;
    DeskTopBMP window(windowView);
    window.Open();
    window.Run(layout::Find(layout::kDeskTopBMP, "Combo1")->command, {.index = 1});
    EXPECT_EQ(window.SelectedAlbum(), 1);
    window.Run(layout::Find(layout::kDeskTopBMP, "List1")->command, {.index = 0});
    EXPECT_EQ(window.SelectedRow(), 0);
    const std::string dropped = MakeFile("c.png");
    window.Run(layout::Find(layout::kDeskTopBMP, "List1")->drop, {.paths = {dropped}});
    EXPECT_EQ(Stored("旅行"), (std::vector<PictureEntry>{{"/p/b.bmp", ""}, {dropped, ""}}));
}

}  // namespace
}  // namespace hinatamado::testing
