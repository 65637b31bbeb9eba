#include "ui/AlbumManager.h"
#include "platform/win32/WindowClaim.h"
#include "ui/win32/DeskTopBMPWindow.h"
#include "platform/win32/PictureDecoding.h"

#include <commctrl.h>
#include <ole2.h>

namespace hinatamado {

int RunAlbumManager(int, char**) {
    // OLE (drag and drop) in the same single-threaded apartment as the shell
    // objects the program uses on this thread.
    const HRESULT ole = OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    int exitCode = 0;
    {
        platform::win32::GdiplusSession gdiplus;
        win32view::DeskTopBMPWindow window;
        window.closed = [] { PostQuitMessage(0); };
        window.Create();
        // Later starts of the program find this window and ask it forward.
        platform::win32::PublishAlbumManagerWindow(reinterpret_cast<intptr_t>(window.Handle()));
        ShowWindow(window.Handle(), SW_SHOWNORMAL);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (IsWindow(window.Handle()) && IsDialogMessageW(window.Handle(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        exitCode = static_cast<int>(message.wParam);
    }
    if (SUCCEEDED(ole)) OleUninitialize();
    return exitCode;
}

}  // namespace hinatamado
