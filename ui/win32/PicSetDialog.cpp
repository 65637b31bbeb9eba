#include "ui/win32/PicSetDialog.h"

#include "platform/win32/WideText.h"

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
    showing_ = true;
    SetWindowTextW(Control(kTexts[box]), platform::win32::Wide(text).c_str());
    showing_ = false;
}

void PicSetDialog::ShowWeekday(int day, WeekdayState state) {
    const WPARAM check = state == WeekdayState::Ticked ? BST_CHECKED
                         : state == WeekdayState::Grey ? BST_INDETERMINATE
                                                       : BST_UNCHECKED;
    SendMessageW(Control(Weekday(day)), BM_SETCHECK, check, 0);
}

void PicSetDialog::Command(std::string_view name, int code) {
    for (int part = 0; part < PicSet::kParts; ++part)
        if (name == kSwitches[part]) {
            if (code == BN_CLICKED)
                behaviour_.SwitchClicked(part, SendMessageW(Control(name), BM_GETCHECK, 0, 0) == BST_CHECKED);
            return;
        }
    for (int box = 0; box < PicSet::kTextBoxes; ++box)
        if (name == kTexts[box]) {
            if (code == EN_CHANGE && !showing_) behaviour_.TextEdited(box, WindowText(Control(name)));
            return;
        }
    for (int day = 0; day < PicSet::kWeekdays; ++day)
        if (name == Weekday(day)) {
            // The box does not change itself: the behaviour shows the next state.
            if (code == BN_CLICKED) behaviour_.WeekdayClicked(day);
            return;
        }
    if (code != BN_CLICKED) return;
    if (name == "Command1") behaviour_.OkPressed();
    else if (name == "Command2") behaviour_.CancelPressed();
}

}  // namespace hinatamado::win32view
