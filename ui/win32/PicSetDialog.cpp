#include "ui/win32/PicSetDialog.h"

namespace hinatamado::win32view {
namespace {

constexpr const char* kSwitches[PicSet::kParts] = {"Check1", "Check2", "Check3"};
constexpr const char* kTexts[PicSet::kTextBoxes] = {"Text1", "Text2", "Text3", "Text4"};

}  // namespace

void PicSetDialog::ShowSwitch(int part, bool on) {
    SendMessageW(Control(kSwitches[part]), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void PicSetDialog::EnablePart(int part, bool enabled) {
    if (part == 2) {
        for (int day = 0; day < PicSet::kWeekdays; ++day) EnableWindow(Control(Weekday(day)), enabled);
        return;
    }
    EnableWindow(Control(kTexts[part * 2]), enabled);
    EnableWindow(Control(kTexts[part * 2 + 1]), enabled);
}

void PicSetDialog::ShowText(int box, const std::string& text) {
    // The text boxes report what the user types, not what the dialog shows.
    ShowTextQuietly(Control(kTexts[box]), text);
}

void PicSetDialog::ShowWeekday(int day, WeekdayState state) {
    const WPARAM check = state == WeekdayState::Ticked ? BST_CHECKED
                         : state == WeekdayState::Grey ? BST_INDETERMINATE
                                                       : BST_UNCHECKED;
    SendMessageW(Control(Weekday(day)), BM_SETCHECK, check, 0);
}

}  // namespace hinatamado::win32view
