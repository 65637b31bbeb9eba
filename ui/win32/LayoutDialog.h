#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/Layout.h"

namespace hinatamado::win32view {

// A dialog window built from one window of the control table: every control a
// direct child of the dialog (frames and panels only place their children),
// placed at twips x DPI / 1440 in the system's message font, keyboard order
// as the table gives it, tooltips on the controls that have one. The dialog
// manager then gives Tab, the access keys, Enter and Esc. Every control's
// commands, as the table names them, go to Run: Enter runs the default
// button's, Esc the cancel button's (nothing without one), the close box the
// table's closeBox, files dropped on a control that AcceptsDrops its drop.
class LayoutDialog {
public:
    explicit LayoutDialog(const layout::Window& table) : table_(table) {}
    virtual ~LayoutDialog();
    LayoutDialog(const LayoutDialog&) = delete;
    LayoutDialog& operator=(const LayoutDialog&) = delete;

    HWND Handle() const { return window_; }
    // The control named in the table; nullptr for a panel or an unknown name.
    HWND Control(std::string_view name) const;
    int IdOf(std::string_view name) const;
    int Dpi() const { return dpi_; }
    // The drop target registered on the control named; nullptr for none.
    IDropTarget* DropTarget(std::string_view name) const;

protected:
    // Runs the dialog modally over `owner` until EndModal.
    void RunModal(HWND owner);
    void EndModal() { EndDialog(window_, 0); }
    // Creates the dialog modeless; the caller's message loop passes its
    // messages through IsDialogMessage.
    void CreateModeless(HWND owner);

    // The controls exist and show the table's initial state.
    virtual void Built() {}
    // A command of the table, with what came with it.
    virtual void Run(hinatamado::Command command, const CommandInput& input) = 0;
    // The close box, Alt+F4 or the system menu's close, never Esc: runs the
    // table's closeBox.
    virtual void CloseBoxPressed() { Run(table_.closeBox, {}); }
    // Shows `text` in a text box without reporting it as the user's edit.
    void ShowTextQuietly(HWND box, const std::string& text);
    // Any other message; true when handled, with the dialog result in `result`.
    virtual bool Message(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

    // The table row of each built control.
    struct Built_ {
        const layout::Control* control;
        HWND window;
        int id;
        IDropTarget* dropTarget = nullptr;
    };
    const std::vector<Built_>& Controls() const { return built_; }

private:
    static INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    void Place(int dpi);
    const Built_* Find(int id) const;
    void Notified(const Built_& built, int code);
    void RevokeDrops();

    const layout::Window& table_;
    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    std::vector<Built_> built_;
    bool quiet_ = false;  // showing text, not the user's typing
};

// The program's icon: the executable's first icon group, which the shell
// shows for the file.
inline constexpr int kProgramIconId = 1;
// That icon at `size` pixels square; nullptr in a program without it.
HICON ProgramIcon(int size);
// The icon of a window's caption, task bar button and Alt+Tab entry, at the
// sizes of `dpi`.
void SetProgramIcons(HWND window, int dpi);

// UTF-16 text of a control and of a list row, as UTF-8.
std::string WindowText(HWND window);

}  // namespace hinatamado::win32view
