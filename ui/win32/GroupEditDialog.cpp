/*
 * Shows the album list editor's names in a list box, turning each call from the behaviour into
 * list box messages; rows are addressed by position, which the unsorted list keeps equal to the
 * order of adding.
 */
#include "ui/win32/GroupEditDialog.h"

#include "platform/win32/WideText.h"

namespace hinatamado::win32view {

void GroupEditDialog::ShowNames(const std::vector<std::string>& names) {
    HWND list = Control("List1");
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) AppendName(name);
    // Index -1 clears the selection.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void GroupEditDialog::AppendName(const std::string& name) {
    SendMessageW(Control("List1"), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::win32::Wide(name).c_str()));
}

void GroupEditDialog::RemoveName(int row) { SendMessageW(Control("List1"), LB_DELETESTRING, row, 0); }

void GroupEditDialog::ShowSelectedRow(int row) {
    SendMessageW(Control("List1"), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

}  // namespace hinatamado::win32view
