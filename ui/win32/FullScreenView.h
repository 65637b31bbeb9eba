#pragma once
#include <windows.h>

#include <string>

namespace hinatamado::win32view {

// The picture at its natural size from the top left corner of the monitor
// `near` is on, borderless over the whole monitor in `colour`; a click or a
// key closes it. It deletes itself when closed.
class FullScreenView {
public:
    static HWND Open(HWND owner, const std::string& path, COLORREF colour);

private:
    FullScreenView() = default;
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    HBITMAP picture_ = nullptr;
    HBRUSH background_ = nullptr;
};

// "#rrggbb" as a colour; black for anything else.
COLORREF ColourFromText(const std::string& text);

}  // namespace hinatamado::win32view
