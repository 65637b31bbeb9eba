#pragma once
#include <windows.h>

#include <string>

namespace hinatamado::win32view {

// A picture at its natural size from the top left corner of the monitor
// `owner` is on, borderless over the whole monitor in `colour`; a click or a
// key closes it. It deletes itself when closed.
class FullScreenView {
public:
    // Opens the view in its colour at once; the picture, decoded away from
    // the window, comes with ShowPicture.
    static HWND Open(HWND owner, COLORREF colour);
    // Gives the view `view` its picture, decoded at the size of its client
    // area; false, with the bitmap left to the caller, when `view` is no
    // open view (closed before its picture came).
    static bool ShowPicture(HWND view, HBITMAP picture);

private:
    FullScreenView() = default;
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    HBITMAP picture_ = nullptr;
    HBRUSH background_ = nullptr;
};

// "#rrggbb" as a colour; black for anything else.
COLORREF ColourFromText(const std::string& text);

}  // namespace hinatamado::win32view
