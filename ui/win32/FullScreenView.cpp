/*
 * Shows one picture over a whole monitor until a click or key press. Open creates the window with
 * a plain brush and returns at once; ShowPicture later hands it the decoded bitmap and asks for a
 * repaint. The view object hangs on the window's user data, and the window procedure frees it with
 * its brush and bitmap at WM_NCDESTROY. Callers therefore hold only the HWND, which may have died
 * in the meantime.
 */
#include "ui/win32/FullScreenView.h"

#include <cstdlib>

#include "ui/win32/LayoutDialog.h"

namespace hinatamado::win32view {
namespace {

// Also the mark by which ShowPicture recognises a view's window.
constexpr wchar_t kClass[] = L"HinatamadoView";

}  // namespace

// "#1A2B3C" gives the value 0x1A2B3C and so red 26, green 43, blue 60. The bytes are taken apart
// because a COLORREF keeps red in its lowest byte.
COLORREF ColourFromText(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return RGB(0, 0, 0);
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    // Parsing stops at the first character that is no hex digit, so "#12345G" ends early and gives
    // black.
    if (*end) return RGB(0, 0, 0);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

HWND FullScreenView::Open(HWND owner, COLORREF colour) {
    // A static initialiser runs once, so the class is registered at the first opening and reused
    // afterwards.
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
        windowClass.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
        windowClass.lpszClassName = kClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    // The full monitor rectangle, not the work area, so the taskbar's strip is covered too.
    const RECT& area = monitor.rcMonitor;
    const int width = area.right - area.left, height = area.bottom - area.top;

    auto* view = new FullScreenView;
    view->background_ = CreateSolidBrush(colour);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"View", WS_POPUP, area.left, area.top, width, height,
                                  owner, nullptr, GetModuleHandleW(nullptr), view);
    if (!window) {
        DeleteObject(view->background_);
        delete view;
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    // Paints the colour now instead of waiting for the message loop.
    UpdateWindow(window);
    return window;
}

bool FullScreenView::ShowPicture(HWND view, HBITMAP picture) {
    wchar_t name[32];
    // A handle can be reused after its window is gone, so the class name is compared before the
    // user data is read as a view.
    if (!IsWindow(view) || !GetClassNameW(view, name, 32) || lstrcmpW(name, kClass) != 0) return false;
    auto* shown = reinterpret_cast<FullScreenView*>(GetWindowLongPtrW(view, GWLP_USERDATA));
    if (!shown) return false;
    if (shown->picture_) DeleteObject(shown->picture_);
    shown->picture_ = picture;
    InvalidateRect(view, nullptr, FALSE);
    return true;
}

LRESULT CALLBACK FullScreenView::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Null for messages that arrive before WM_NCCREATE, hence the tests below.
    auto* view = reinterpret_cast<FullScreenView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    // WM_PAINT covers the whole client area, so erasing first would just flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        if (view && view->picture_) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, view->picture_);
            // Copied one to one: the bitmap was decoded at the client area's size, background
            // included.
            BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        } else if (view) {
            FillRect(dc, &client, view->background_);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN: DestroyWindow(window); return 0;
    // The last message a window gets, so nothing uses the view after this.
    case WM_NCDESTROY:
        if (view) {
            if (view->picture_) DeleteObject(view->picture_);
            DeleteObject(view->background_);
            delete view;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace hinatamado::win32view
