#include "ui/win32/GroupEditDialog.h"

#include "platform/win32/WideText.h"

namespace hinatamado::win32view {

void GroupEditDialog::ShowNames(const std::vector<std::string>& names) {
    HWND list = Control("List1");
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) AppendName(name);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void GroupEditDialog::AppendName(const std::string& name) {
    SendMessageW(Control("List1"), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::win32::Wide(name).c_str()));
}

void GroupEditDialog::RemoveName(int row) { SendMessageW(Control("List1"), LB_DELETESTRING, row, 0); }

void GroupEditDialog::ShowSelectedRow(int row) {
    SendMessageW(Control("List1"), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void GroupEditDialog::Command(std::string_view name, int code) {
    if (name == "List1") {
        if (code == LBN_SELCHANGE)
            behaviour_.RowChosen(static_cast<int>(SendMessageW(Control("List1"), LB_GETCURSEL, 0, 0)));
        return;
    }
    if (code != BN_CLICKED) return;
    if (name == "Command3") behaviour_.AddPressed();
    else if (name == "Command2") behaviour_.RemovePressed();
    else if (name == "Command1") behaviour_.ClosePressed();
}

}  // namespace hinatamado::win32view
