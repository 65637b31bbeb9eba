/*
 * Holds the controls of three windows as constant tables and looks single entries up in them. Each
 * window joins a control table, a keyboard order and the command its close box runs; a toolkit
 * walks the table to build the window, then uses the lookups to get from a name, command or flag
 * back to a control. Controls refer to one another by name only, so a renamed control must also be
 * changed in parents, buddies, keyboard orders and first focus, which the compiler does not check.
 * Nothing here changes at run time.
 */
#include "ui/Layout.h"

namespace hinatamado::layout {
namespace {

using K = Kind;
using C = Command;

// Containers stand before what they hold, so a parent exists when its children are made. Places
// add up through the parents: Combo1 lies at 120 + 120 + 120 = 360 twips from the window's left
// and 780 + 240 + 240 = 1260 from its top, which is pixel 24, 84 at 96 dots per inch.
constexpr Control kDeskTopBMPControls[] = {
    {"Check2", K::CheckBox, "", 240, 120, 2895, 255, "パソコン起動時に壁紙を替える(&L)", "", GrowsToCaption, {}, C::SwitchStartup},
    {"Check3", K::CheckBox, "", 240, 405, 2895, 255, "モニターごとに別の画像(&M)", "", GrowsToCaption, {}, C::SwitchMonitors},
    {"Frame1", K::Frame, "", 120, 780, 5655, 3735, "壁紙一覧", ""},
    {"Picture2", K::Panel, "Frame1", 120, 240, 4095, 590, "", ""},
    {"Label4", K::Label, "Picture2", 0, 0, 0, 0, "アルバム(&A)", "", None, "Combo1"},
    {"Combo1", K::DropDownList, "Picture2", 120, 240, 3615, 300, "", "", None, {}, C::ChooseAlbum},
    {"Command3", K::Button, "Picture2", 3720, 240, 255, 255, "...", "", None, {}, C::EditAlbumList},
    {"Label1", K::Label, "Frame1", 120, 840, 0, 0, "画像ファイル(&P)", "", None, "List1"},
    {"List1", K::ListBox, "Frame1", 120, 1080, 4095, 1860, "", "", AcceptsDrops, {}, C::ChooseRow, 0, C::EditSchedule, C::AddDroppedFiles},
    {"Label3", K::Label, "Frame1", 120, 3000, 4095, 615, "", "", WrapsWords},
    {"Image1", K::PictureArea, "Frame1", 4320, 2640, 1095, 855, "", "", None, {}, C::ShowFullScreen},
    {"Picture1", K::Panel, "", 4440, 1020, 1215, 2295, "", ""},
    {"Command1", K::Button, "Picture1", 0, 0, 1095, 375, "追加", "アルバムへ追加します", DefaultButton, {}, C::AddPictures},
    {"Command6", K::Button, "Picture1", 0, 480, 1095, 375, "削除", "画像ファイルをアルバムから消します", None, {}, C::DeletePicture},
    {"Command4", K::Button, "Picture1", 0, 960, 1095, 375, "クリア", "アルバムの内容をすべて消します", None, {}, C::ClearAlbum},
    {"Command7", K::Button, "Picture1", 0, 1440, 1095, 375, "詳細設定", "画像の表示時間や曜日を設定します", None, {}, C::EditSchedule},
    {"Check1", K::CheckBox, "Picture1", 0, 1920, 1215, 300, "プレビュー", "", InitiallyTicked, {}, C::SwitchPreview},
    {"Command8", K::Button, "", 1560, 4620, 1095, 375, "切り替える", "選択した壁紙に切り替えます", None, {}, C::ApplyPicture},
    {"Command2", K::Button, "", 2760, 4620, 1215, 375, "ランダム設定", "ランダムに切り替えます", None, {}, C::ChangeAtRandom},
    {"Command5", K::Button, "", 4440, 4620, 1215, 375, "終了", "保存しないで終了します", None, {}, C::EndProgram},
    {"Label2", K::Label, "", 120, 4740, 0, 0, "Version 4.01", ""},
};
// Differs from the table's order: Check2 is created first but reached twelfth. Image1 runs a
// command yet is not listed.
constexpr std::string_view kDeskTopBMPOrder[] = {"Combo1",   "Command3", "List1",    "Command1", "Command6", "Command4",
                                                 "Command7", "Check1",   "Command2", "Command5", "Command8", "Check2",
                                                 "Check3"};

// The item numbers are the indexes PicSet uses for its arrays, unchecked in its accessors: parts 0
// to 2, text boxes 0 to 3, weekdays 0 (日) to 6 (土). They must stay within those ranges.
constexpr Control kPicSetControls[] = {
    {"Check1", K::CheckBox, "", 120, 120, 2655, 255, "指定した日付のみ表示する(&D)", "", GrowsToCaption, {}, C::SwitchPart, 0},
    {"Text1", K::TextBox, "", 480, 480, 375, 270, "", "", None, {}, C::EditText, 0},
    {"Label1", K::Label, "", 960, 525, 0, 0, "月", ""},
    {"Text2", K::TextBox, "", 1320, 480, 375, 270, "", "", None, {}, C::EditText, 1},
    {"Label2", K::Label, "", 1800, 525, 0, 0, "日", ""},
    {"Check2", K::CheckBox, "", 120, 960, 2655, 255, "指定した時間帯に表示する(&H)", "", GrowsToCaption, {}, C::SwitchPart, 1},
    {"Text3", K::TextBox, "", 480, 1320, 375, 270, "", "", None, {}, C::EditText, 2},
    {"Label3", K::Label, "", 960, 1365, 0, 0, "時 から", ""},
    {"Text4", K::TextBox, "", 1560, 1320, 375, 270, "", "", None, {}, C::EditText, 3},
    {"Label4", K::Label, "", 2040, 1365, 0, 0, "時まで", ""},
    {"Check3", K::CheckBox, "", 120, 1680, 2655, 300, "指定した曜日に表示する(&W)", "", GrowsToCaption, {}, C::SwitchPart, 2},
    {"Check4(0)", K::CheckBox, "", 480, 2040, 495, 255, "日", "", ThreeState, {}, C::ClickWeekday, 0},
    {"Check4(1)", K::CheckBox, "", 960, 2040, 495, 255, "月", "", ThreeState, {}, C::ClickWeekday, 1},
    {"Check4(2)", K::CheckBox, "", 1440, 2040, 495, 255, "火", "", ThreeState, {}, C::ClickWeekday, 2},
    {"Check4(3)", K::CheckBox, "", 1920, 2040, 495, 255, "水", "", ThreeState, {}, C::ClickWeekday, 3},
    {"Check4(4)", K::CheckBox, "", 2400, 2040, 495, 255, "木", "", ThreeState, {}, C::ClickWeekday, 4},
    {"Check4(5)", K::CheckBox, "", 2880, 2040, 495, 255, "金", "", ThreeState, {}, C::ClickWeekday, 5},
    {"Check4(6)", K::CheckBox, "", 3360, 2040, 495, 255, "土", "", ThreeState, {}, C::ClickWeekday, 6},
    {"Command1", K::Button, "", 2040, 2520, 1095, 375, "OK", "", DefaultButton, {}, C::Ok},
    {"Command2", K::Button, "", 3240, 2520, 1095, 375, "キャンセル", "", CancelButton, {}, C::Cancel},
};
// The weekday boxes come last, so the keyboard goes from Check3 to OK and Cancel before it reaches
// them.
constexpr std::string_view kPicSetOrder[] = {"Check1",    "Text1",     "Text2",     "Check2",    "Text3",    "Text4",
                                             "Check3",    "Command1",  "Command2",  "Check4(0)", "Check4(1)", "Check4(2)",
                                             "Check4(3)", "Check4(4)", "Check4(5)", "Check4(6)"};

constexpr Control kGroupEditControls[] = {
    {"List1", K::ListBox, "", 120, 120, 3975, 1140, "", "", None, {}, C::ChooseRow},
    {"Command3", K::Button, "", 240, 1440, 975, 375, "追加", "", None, {}, C::AddAlbum},
    {"Command2", K::Button, "", 1320, 1440, 975, 375, "削除", "", None, {}, C::RemoveAlbum},
    // Esc presses "閉じる" too: the editor stores on Esc and discards only on
    // its close box.
    {"Command1", K::Button, "", 3000, 1440, 1095, 375, "閉じる", "", DefaultButton | CancelButton, {}, C::StoreAndClose},
};
constexpr std::string_view kGroupEditOrder[] = {"List1", "Command3", "Command2", "Command1"};

}  // namespace

// The spans point at the arrays above, which live as long as the program, so control pointers
// handed out by the lookups stay valid.
const Window kDeskTopBMP{"DeskTopBMP", "ひなたまど 壁紙設定", 5895, 5085, kDeskTopBMPControls, kDeskTopBMPOrder, "Combo1",
                         Command::CloseWindow};
const Window kPicSet{"PicSet", "壁紙表示の設定", 4530, 3045, kPicSetControls, kPicSetOrder, "Check1", Command::Cancel};
// No control in this table runs DiscardAndClose; only this field brings it in.
const Window kGroupEdit{"GroupEdit", "アルバムの編集", 4320, 2010, kGroupEditControls, kGroupEditOrder, "List1",
                        Command::DiscardAndClose};

// Names are unique within one window only: Check1 is the preview switch in one and the date switch
// in another.
const Control* Find(const Window& window, std::string_view name) {
    // Taken by reference because the address is returned; a copy would be gone by then.
    for (const Control& control : window.controls)
        if (control.name == name) return &control;
    return nullptr;
}

// Compares the press command only, not doubleClick or drop: EditSchedule finds Command7, although
// List1 stands earlier with it as its double click. The item must match too, so EditText with item
// 2 finds Text3.
const Control* FindRunning(const Window& window, Command command, int item) {
    for (const Control& control : window.controls)
        if (control.command == command && control.item == item) return &control;
    // Reached for AddDroppedFiles as well, which List1 runs only as its drop.
    return nullptr;
}

// The first match in table order wins: ThreeState in kPicSet gives Check4(0), not all seven boxes.
// A mask of several flags matches a control that has any one of them, and 0 matches none.
const Control* FindFlagged(const Window& window, unsigned flag) {
    for (const Control& control : window.controls)
        if (control.flags & flag) return &control;
    return nullptr;
}

}  // namespace hinatamado::layout
