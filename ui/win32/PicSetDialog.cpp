#include "ui/win32/PicSetDialog.h"

namespace hinatamado::win32view {

void PicSetDialog::ShowSwitch(int part, bool on) {
    SendMessageW(Running(Command::SwitchPart, part), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void PicSetDialog::EnablePart(int part, bool enabled) {
    if (part == 2) {
        for (int day = 0; day < PicSet::kWeekdays; ++day) EnableWindow(Running(Command::ClickWeekday, day), enabled);
        return;
    }
    EnableWindow(Running(Command::EditText, part * 2), enabled);
    EnableWindow(Running(Command::EditText, part * 2 + 1), enabled);
    // The boxes' words grey with them, as the weekdays' captions do.
    EnableWindow(Control(part == 0 ? "Label1" : "Label3"), enabled);
    EnableWindow(Control(part == 0 ? "Label2" : "Label4"), enabled);
}

void PicSetDialog::ShowText(int box, const std::string& text) {
    // The text boxes report what the user types, not what the dialog shows.
    ShowTextQuietly(Running(Command::EditText, box), text);
}

void PicSetDialog::ShowWeekday(int day, WeekdayState state) {
    const WPARAM check = state == WeekdayState::Ticked ? BST_CHECKED
                         : state == WeekdayState::Grey ? BST_INDETERMINATE
                                                       : BST_UNCHECKED;
    // BM_SETCHECK sends no click notification, so showing a state never runs ClickWeekday.
    SendMessageW(Running(Command::ClickWeekday, day), BM_SETCHECK, check, 0);
}

}  // namespace hinatamado::win32view
