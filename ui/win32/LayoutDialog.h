#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/Layout.h"

namespace hinatamado::win32view {

// A dialog window built from one window of the control table: every control a
// direct child of the dialog (frames and panels only place their children),
// placed at twips x DPI / 1440 in the system's message font, keyboard order
// as the table gives it, tooltips on the controls that have one. The dialog
// manager then gives Tab, the access keys, Enter and Esc.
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

protected:
    // Runs the dialog modally over `owner` until EndModal.
    void RunModal(HWND owner);
    void EndModal() { EndDialog(window_, 0); }
    // Creates the dialog modeless; the caller's message loop passes its
    // messages through IsDialogMessage.
    void CreateModeless(HWND owner);

    // The controls exist and show the table's initial state.
    virtual void Built() {}
    // A control's notification; Enter comes as the default button's, Esc as
    // the cancel button's.
    virtual void Command(std::string_view name, int code) = 0;
    // The close box, Alt+F4 or the system menu's close: never Esc.
    virtual void CloseBoxPressed() = 0;
    // Any other message; true when handled, with the dialog result in `result`.
    virtual bool Message(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

    // The table row of each built control.
    struct Built_ {
        const layout::Control* control;
        HWND window;
        int id;
    };
    const std::vector<Built_>& Controls() const { return built_; }

private:
    static INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    void Place(int dpi);
    std::string_view NameOf(int id) const;

    const layout::Window& table_;
    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    std::vector<Built_> built_;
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
