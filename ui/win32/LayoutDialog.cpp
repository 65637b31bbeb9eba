#include "ui/win32/LayoutDialog.h"

#include <commctrl.h>

#include <utility>

#include "platform/win32/WideText.h"
#include "ui/win32/FileDropTarget.h"
#include "platform/win32/WindowFont.h"

namespace hinatamado::win32view {
namespace {

using platform::win32::Wide;

constexpr int kFirstId = 100;  // clear of IDOK and IDCANCEL

// An empty dialog template: the controls are made at WM_INITDIALOG from the
// table, and the size is set there in pixels of the window's own DPI.
struct alignas(4) EmptyTemplate {
    // The fixed part of a DLGTEMPLATE takes 9 words: style and extended style 4, item count 1,
    // place and size 4. Menu, class and title follow with one zero word each, which makes 12.
    WORD words[12] = {};
    EmptyTemplate(DWORD style, DWORD exStyle) {
        // Each 32-bit style is stored low word first, as it lies in memory on Windows.
        words[0] = LOWORD(style);
        words[1] = HIWORD(style);
        words[2] = LOWORD(exStyle);
        words[3] = HIWORD(exStyle);
        // no items, place and size 0, no menu, the dialog class, no title
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words); }
};

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;

// Check boxes, frames and push buttons share one window class and differ in the style from
// StyleOf. Null means that the kind has no window of its own.
const wchar_t* ClassOf(layout::Kind kind) {
    switch (kind) {
    case layout::Kind::CheckBox:
    case layout::Kind::Frame:
    case layout::Kind::Button: return WC_BUTTONW;
    case layout::Kind::Label:
    case layout::Kind::PictureArea: return WC_STATICW;
    case layout::Kind::DropDownList: return WC_COMBOBOXW;
    case layout::Kind::ListBox: return WC_LISTBOXW;
    case layout::Kind::TextBox: return WC_EDITW;
    case layout::Kind::Panel: break;
    }
    return nullptr;
}

DWORD StyleOf(const layout::Control& control) {
    const DWORD visible = WS_CHILD | WS_VISIBLE;
    switch (control.kind) {
    case layout::Kind::CheckBox:
        // The weekday boxes leave the next state to the behaviour.
        return visible | WS_TABSTOP | ((control.flags & layout::ThreeState) ? BS_3STATE : BS_AUTOCHECKBOX);
    case layout::Kind::Frame: return visible | BS_GROUPBOX;
    case layout::Kind::Button:
        return visible | WS_TABSTOP | ((control.flags & layout::DefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    case layout::Kind::Label:
        // A label without caption shows names and paths, where "&" is a
        // character like any other.
        return visible | (control.flags & layout::WrapsWords ? SS_LEFT : SS_LEFTNOWORDWRAP) |
               (control.caption.empty() ? SS_NOPREFIX : 0);
    // SS_OWNERDRAW has the parent paint the area through WM_DRAWITEM, and SS_NOTIFY makes it
    // report clicks, which a static control otherwise keeps to itself.
    case layout::Kind::PictureArea: return visible | SS_OWNERDRAW | SS_NOTIFY;
    case layout::Kind::DropDownList: return visible | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    case layout::Kind::ListBox:
        // Without LBS_NOINTEGRALHEIGHT the list would shrink itself to whole rows and miss the
        // height given in the table.
        return visible | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    case layout::Kind::TextBox: return visible | WS_TABSTOP | ES_AUTOHSCROLL;
    case layout::Kind::Panel: break;
    }
    return visible;
}

bool SunkenEdge(layout::Kind kind) { return kind == layout::Kind::ListBox || kind == layout::Kind::TextBox; }

// Measures the text on one line without drawing it. The font is passed in because a fresh DC has
// the system's default font, not the control's. An "&" that marks an access key is not counted in
// the width.
SIZE TextSize(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int WindowDpi(HWND window) {
    const UINT dpi = GetDpiForWindow(window);
    // GetDpiForWindow gives 0 on failure; 96 is the unscaled DPI.
    return dpi ? static_cast<int>(dpi) : 96;
}

}  // namespace

// The icons are shared between windows, so a caller must not destroy the one it gets.
HICON ProgramIcon(int size) {
    // Loaded once per size and kept for the life of the program: every window
    // of the run shows the same few.
    static std::vector<std::pair<int, HICON>> loaded;
    for (const auto& [loadedSize, icon] : loaded)
        if (loadedSize == size) return icon;
    auto* icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size, size, 0));
    // A failed load is not remembered, so the next call tries again.
    if (icon) loaded.emplace_back(size, icon);
    return icon;
}

void SetProgramIcons(HWND window, int dpi) {
    const UINT dotsPerInch = static_cast<UINT>(dpi);
    SendMessageW(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetricsForDpi(SM_CXICON, dotsPerInch))));
    SendMessageW(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetricsForDpi(SM_CXSMICON, dotsPerInch))));
}

std::string WindowText(HWND window) {
    // One character more than the length, as GetWindowTextW writes a terminator; the resize to the
    // returned count takes it off again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return platform::win32::Utf8(text);
}

// By now the derived part is gone, so a derived class that has to see WM_DESTROY must destroy the
// window in its own destructor. The font goes after the window that uses it.
LayoutDialog::~LayoutDialog() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
}

// Null for an unknown name and also for a panel, which gets no window and so no entry in built_.
HWND LayoutDialog::Control(std::string_view name) const {
    for (const Built_& built : built_)
        if (built.control->name == name) return built.window;
    return nullptr;
}

int LayoutDialog::IdOf(std::string_view name) const {
    for (const Built_& built : built_)
        if (built.control->name == name) return built.id;
    return 0;
}

IDropTarget* LayoutDialog::DropTarget(std::string_view name) const {
    for (const Built_& built : built_)
        if (built.control->name == name) return built.dropTarget;
    return nullptr;
}

// Looks for the id itself first, then for the button that stands for Enter or Esc. Ids from the
// table start at kFirstId, so neither meaning can hide the other. Null when nothing fits.
const LayoutDialog::Built_* LayoutDialog::Find(int id) const {
    for (const Built_& built : built_)
        if (built.id == id) return &built;
    // Enter and Esc reach the dialog as IDOK and IDCANCEL.
    const unsigned wanted = id == IDOK ? layout::DefaultButton : id == IDCANCEL ? layout::CancelButton : 0;
    if (wanted)
        for (const Built_& built : built_)
            if (built.control->flags & wanted) return &built;
    return nullptr;
}

// SetWindowTextW makes a text box send EN_CHANGE before it returns. With quiet_ set, Notified
// skips that notification, so text put in by the program does not come back as if the user had
// typed it.
void LayoutDialog::ShowTextQuietly(HWND box, const std::string& text) {
    quiet_ = true;
    SetWindowTextW(box, Wide(text).c_str());
    quiet_ = false;
}

// A control's notification as the command its table row names.
void LayoutDialog::Notified(const Built_& built, int code) {
    const layout::Control& control = *built.control;
    CommandInput input;
    input.item = control.item;
    switch (control.kind) {
    case layout::Kind::Button:
        // Buttons send other codes too, such as those for focus, which must not run the command.
        if (code == BN_CLICKED) Run(control.command, input);
        break;
    case layout::Kind::CheckBox:
        if (code != BN_CLICKED) break;
        // A three-state box does not change itself: the behaviour shows the
        // next state.
        input.on = SendMessageW(built.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Run(control.command, input);
        break;
    case layout::Kind::DropDownList:
        if (code != CBN_SELCHANGE) break;
        input.index = static_cast<int>(SendMessageW(built.window, CB_GETCURSEL, 0, 0));
        Run(control.command, input);
        break;
    case layout::Kind::ListBox:
        if (code == LBN_SELCHANGE) {
            input.index = static_cast<int>(SendMessageW(built.window, LB_GETCURSEL, 0, 0));
            Run(control.command, input);
        } else if (code == LBN_DBLCLK && control.doubleClick != hinatamado::Command::None) {
            // Runs without a row number: input.index is not set here, so the command has to take
            // the row from an earlier selection.
            Run(control.doubleClick, input);
        }
        break;
    case layout::Kind::TextBox:
        if (code != EN_CHANGE || quiet_) break;
        input.text = WindowText(built.window);
        Run(control.command, input);
        break;
    case layout::Kind::PictureArea:
        // The second of two quick clicks arrives as STN_DBLCLK, so both codes run the command and
        // no click is lost.
        if (code == STN_CLICKED || code == STN_DBLCLK) Run(control.command, input);
        break;
    case layout::Kind::Frame:
    case layout::Kind::Panel:
    case layout::Kind::Label: break;
    }
}

// Revoking makes OLE give up its reference, and Release gives up the one held since Build. This
// has to happen while the controls still exist; at WM_DESTROY the parent is told before its
// children go. Clearing the pointer lets a second call pass over the entry.
void LayoutDialog::RevokeDrops() {
    for (Built_& built : built_) {
        if (!built.dropTarget) continue;
        RevokeDragDrop(built.window);
        built.dropTarget->Release();
        built.dropTarget = nullptr;
    }
}

// Returns when the dialog has ended. The template can live on the stack, since it is read while
// the dialog is being created.
void LayoutDialog::RunModal(HWND owner) {
    EmptyTemplate dialog(kDialogStyle, WS_EX_DLGMODALFRAME);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, Procedure,
                            reinterpret_cast<LPARAM>(this));
    // The window is gone, so the destructor must not look at the old handle. Emptying built_ lets
    // the same object be opened again, because Build appends to it.
    window_ = nullptr;
    built_.clear();
}

void LayoutDialog::CreateModeless(HWND owner) {
    // The album manager window has no minimise button either: it is a
    // dialog that is closed when done.
    EmptyTemplate dialog(kDialogStyle, WS_EX_APPWINDOW);
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, Procedure,
                               reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK LayoutDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<LayoutDialog*>(lParam);
        // The object arrives with WM_INITDIALOG and is kept in the window for later messages.
        // Those sent earlier find null below and are left to the dialog manager.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
        // Build comes before Built, so that a derived class finds its controls in place.
        self->Build();
        self->Built();
        if (HWND first = self->Control(self->table_.firstFocus)) SetFocus(first);
        return FALSE;  // the focus is set
    }
    auto* self = reinterpret_cast<LayoutDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self) return FALSE;
    return self->Handle(message, wParam, lParam);
}

// The base class's own cases come first. Those that return here are not seen by Message; those
// that break, such as WM_DESTROY, are passed on to it.
INT_PTR LayoutDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    switch (message) {
    case WM_COMMAND:
        // Esc where there is no cancel button does nothing.
        if (const Built_* built = Find(LOWORD(wParam))) Notified(*built, HIWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam for itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            CloseBoxPressed();
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // The dialog manager would turn this into IDCANCEL, which is Esc.
        CloseBoxPressed();
        return TRUE;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Sizes are worked out anew from the table at the new DPI; from the rectangle Windows
        // suggests, just the position is taken.
        Place(HIWORD(wParam));
        SetProgramIcons(window_, dpi_);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    case WM_DESTROY:
        // Cleared as well, so that no message goes to a tooltip window that is gone.
        if (tooltip_) DestroyWindow(tooltip_);
        tooltip_ = nullptr;
        RevokeDrops();
        break;
    }
    if (Message(message, wParam, lParam, result)) {
        // A dialog procedure's return value says for most messages just whether the message was
        // handled; the answer itself travels through DWLP_MSGRESULT.
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
        return TRUE;
    }
    return FALSE;
}

// The steps depend on each other: controls first, then the default button, drops, tab order and
// tooltips that refer to them, then Place for the size, and the centring last because it needs
// that size.
void LayoutDialog::Build() {
    SetWindowTextW(window_, Wide(table_.caption).c_str());
    int id = kFirstId;
    for (const layout::Control& control : table_.controls) {
        const wchar_t* windowClass = ClassOf(control.kind);
        if (!windowClass) continue;  // a panel only places its children
        const std::wstring caption = control.kind == layout::Kind::PictureArea ? L"" : Wide(control.caption);
        // Created with no place or size; Place sets both below, once the DPI is known.
        HWND child = CreateWindowExW(SunkenEdge(control.kind) ? WS_EX_CLIENTEDGE : 0, windowClass, caption.c_str(),
                                     StyleOf(control), 0, 0, 0, 0, window_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                     nullptr);
        if (control.flags & layout::InitiallyTicked) SendMessageW(child, BM_SETCHECK, BST_CHECKED, 0);
        // Keeps a pointer to the table's row, not a copy, so the table must outlive the dialog.
        // Ids follow the table's order from kFirstId, and skipped panels use none up.
        built_.push_back({&control, child, id});
        ++id;
    }
    for (const Built_& built : built_)
        if (built.control->flags & layout::DefaultButton) SendMessageW(window_, DM_SETDEFID, built.id, 0);
    // OLE is initialised on this thread by whoever runs a window that takes
    // drops.
    for (Built_& built : built_)
        if (built.control->flags & layout::AcceptsDrops) {
            const layout::Control* control = built.control;
            // The new target starts with one reference, which dropTarget holds until RevokeDrops.
            // The callback keeps `this`, so the targets must be revoked before the dialog object
            // goes.
            built.dropTarget = new FileDropTarget([this, control](const std::vector<std::string>& paths) {
                CommandInput input;
                input.item = control->item;
                input.paths = paths;
                Run(control->drop, input);
            });
            RegisterDragDrop(built.window, built.dropTarget);
        }

    // The dialog manager walks the z-order for Tab and for a label's access
    // key (which moves to the control after it): each label just before its
    // control, the rest after, and the frame at the bottom, since a group box
    // above the controls inside it would hide them.
    std::vector<HWND> order;
    // Passes over null and windows already listed, so the first place a window gets is the one it
    // keeps. The later loops can therefore run over the controls again without moving any.
    auto add = [&](HWND window) {
        if (!window) return;
        for (HWND placed : order)
            if (placed == window) return;
        order.push_back(window);
    };
    // For a name in the tab order, the label whose buddy it is goes in first, then the control
    // itself. An access key on that label then leads to the right control.
    for (std::string_view name : table_.tabOrder) {
        for (const Built_& built : built_)
            if (built.control->buddy == name) add(built.window);
        add(Control(name));
    }
    // Controls missing from the tab order follow in table order; the last pass then adds the
    // frames that are still left.
    for (const Built_& built : built_)
        if (built.control->kind != layout::Kind::Frame) add(built.window);
    for (const Built_& built : built_) add(built.window);
    HWND after = HWND_TOP;
    // Each window goes directly behind the one before, so the first in `order` ends on top.
    for (HWND window : order) {
        SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = window;
    }

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    for (const Built_& built : built_) {
        if (built.control->tooltip.empty()) continue;
        // A writable copy, because lpszText is not const. It has to last just until the message
        // returns, as the tooltip keeps its own text.
        std::wstring text = Wide(built.control->tooltip);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tool is named by its window handle instead of a rectangle, and the tooltip watches
        // that window's mouse messages itself, so no message needs to be relayed.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(built.window);
        tool.lpszText = text.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    // Has to come before the window is measured, since it gives the window its real size.
    Place(WindowDpi(window_));
    SetProgramIcons(window_, dpi_);

    // In the middle of the owner's monitor, or of the primary one.
    RECT frame;
    GetWindowRect(window_, &frame);
    HWND owner = GetWindow(window_, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The work area leaves out the taskbar. On one 1920 pixels wide starting at 0, a window of 720
    // gets its left edge at 600.
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LayoutDialog::Place(int dpi) {
    dpi_ = dpi;
    HFONT font = platform::win32::CreateWindowFont(dpi);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (font_) DeleteObject(font_);
    font_ = font;

    auto px = [dpi](int twips) { return layout::ToPixels(twips, dpi); };
    for (const Built_& built : built_) {
        const layout::Control& control = *built.control;
        int left = control.left, top = control.top;
        for (std::string_view parent = control.parent; !parent.empty();) {
            const layout::Control* container = layout::Find(table_, parent);
            if (!container) break;
            left += container->left;
            top += container->top;
            parent = container->parent;
        }
        int width = px(control.width), height = px(control.height);
        const std::wstring caption = Wide(control.caption);
        if (control.width == 0) {
            const SIZE text = TextSize(built.window, font, caption);
            width = text.cx;
            height = text.cy;
        }
        if (control.flags & layout::GrowsToCaption) {
            // The given widths were chosen for a narrower font: a caption
            // with room to its right grows to its full text.
            const int box = GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) +
                            2 * GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi)) + px(60);
            const int wanted = TextSize(built.window, font, caption).cx + box;
            if (wanted > width) width = wanted;
        }
        // A drop-down list's height includes its open list.
        if (control.kind == layout::Kind::DropDownList) height += px(2400);
        SendMessageW(built.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowPos(built.window, nullptr, px(left), px(top), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (control.kind == layout::Kind::DropDownList)
            SendMessageW(built.window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), px(control.height) - 6);
        InvalidateRect(built.window, nullptr, TRUE);
    }

    RECT client{0, 0, px(table_.width), px(table_.height)};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&client, style, FALSE, exStyle, static_cast<UINT>(dpi));
    SetWindowPos(window_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace hinatamado::win32view
