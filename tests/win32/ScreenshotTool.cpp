// Renders the documentation screenshots of the Win32 windows (the album
// manager window, the schedule dialog, the album list editor and the
// full-screen view) into the folder given as the only argument, as PNG
// files. Run under Wine on an X server: scripts/screenshots-windows.sh
#include <cstdio>
#include <string>

#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"
#include "ui/win32/DeskTopBMPWindow.h"
#include "platform/win32/PictureDecoding.h"
#include "ModalScript.h"
#include "WineSupport.h"

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>
#include <ole2.h>

namespace {

using namespace hinatamado;
using namespace Gdiplus::DllExports;
using platform::win32::Wide;

// GDI+ chooses the file format by this encoder id and not by the extension of the path.
const CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// Needs a running GDI+ session and a bitmap that is not selected into a device context. The GDI+
// image is made and disposed of here; the HBITMAP remains the caller's to delete.
bool SaveBitmap(HBITMAP bitmap, const std::wstring& path) {
    Gdiplus::GpBitmap* image = nullptr;
    if (GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) != Gdiplus::Ok) return false;
    const bool saved = GdipSaveImageToFile(image, path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
    GdipDisposeImage(image);
    return saved;
}

// A sunny sample picture, so the preview has something to show.
void DrawSample(const std::wstring& path, COLORREF sky, COLORREF ground) {
    const int width = 800, height = 600;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The sky is 150 bands of 4 rows that grow paler downwards.
    for (int y = 0; y < height; y += 4) {
        const int lighter = y * 90 / height;
        // Moves a channel towards 255. For a channel of 60, lighter is 0 at the top and the value
        // stays 60; in the last band, y = 596, lighter is 89 and the value is 60 + 195 * 89 / 160
        // = 168.
        auto mix = [&](int channel) { return channel + (255 - channel) * lighter / 160; };
        HBRUSH band = CreateSolidBrush(RGB(mix(GetRValue(sky)), mix(GetGValue(sky)), mix(GetBValue(sky))));
        RECT row{0, y, width, y + 4};
        FillRect(dc, &row, band);
        DeleteObject(band);
    }
    // Without a pen the two ellipses get no outline. A stock object is not deleted.
    SelectObject(dc, GetStockObject(NULL_PEN));
    HBRUSH sun = CreateSolidBrush(RGB(255, 214, 110));
    SelectObject(dc, sun);
    Ellipse(dc, 480, 100, 640, 260);
    HBRUSH hill = CreateSolidBrush(ground);
    SelectObject(dc, hill);
    // Reaches beyond the picture on three sides, so only the upper part of the ellipse shows, as a
    // hill with its top at y = 400.
    Ellipse(dc, -200, 400, 1000, 900);
    // Takes the bitmap out of the context, which GDI+ requires before it reads it in SaveBitmap.
    SelectObject(dc, old);
    SaveBitmap(bitmap, path);
    DeleteObject(sun);
    DeleteObject(hill);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The window as the screen shows it, frame included where the system draws one.
bool Capture(HWND window, const std::wstring& path) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    // Handles messages for at least 600 ms, 30 rounds of 20 ms, so that painting still under way
    // can reach the screen before it is copied.
    for (int i = 0; i < 30; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
    RECT area;
    // Screen coordinates, frame included, which are the coordinates the copy from the screen
    // context needs.
    GetWindowRect(window, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Copies pixels off the screen and not out of the window, so anything lying over the window
    // would be in the picture.
    BitBlt(dc, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(dc, old);
    const bool saved = SaveBitmap(bitmap, path);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", platform::win32::Utf8(path).c_str());
    return saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The program's own name counts as an argument. Wrong usage ends with 2, a screenshot that
    // failed with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: win32_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const std::wstring output = argv[1];
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // Declared before the sample pictures are drawn, since SaveBitmap needs the session, and alive
    // until the program returns.
    platform::win32::GdiplusSession gdiplus;
    // On a Western system (code page 1252) the settings file cannot hold
    // Japanese names: the main window alone, with Latin ones, shows how it
    // reads there.
    const bool western = GetACP() == 1252;
    testing::TemporaryFolder work(western ? "hinatamado screens" : "ひなたまど 画面");
    const std::string japaneseNames[] = {"夕焼けの丘.png", "夏の海.png", "桜並木.png", "雪山.png"};
    const std::string latinNames[] = {"Sunset hill.png", "Summer sea.png", "Cherry trees.png", "Snow peak.png"};
    const std::string* names = western ? latinNames : japaneseNames;
    const COLORREF skies[] = {RGB(240, 140, 90), RGB(60, 140, 220), RGB(235, 190, 210), RGB(150, 180, 210)};
    const COLORREF grounds[] = {RGB(90, 120, 60), RGB(30, 90, 160), RGB(120, 160, 90), RGB(245, 245, 250)};
    std::string album;
    // Builds lines of the form "1=path", numbered from 1. The second one also gets the suffix, and
    // it is the row chosen below, at index 1 counted from 0.
    for (int i = 0; i < 4; ++i) {
        const std::string path = work / names[i];
        DrawSample(Wide(path), skies[i], grounds[i]);
        album += std::to_string(i + 1) + "=" + path + (i == 1 ? "<<7/20,9-17," : "") + "\n";
    }
    // The settings and the pictures they name are written before the window is created.
    IniFile = work / "QOVA.ini";
    testing::WriteFileBytes(IniFile, testing::Ansi(western ? "[QOVA]\nGroups=Standard,Travel,Flowers\nSelect=1\n[Travel]\n" + album
                                                           : "[QOVA]\nGroups=標準,旅行,花\nSelect=1\n[旅行]\n" + album));

    auto native = platform::CreateNativePlatform();
    platform::Install(native.get());
    bool ok = true;
    {
        win32view::DeskTopBMPWindow window;
        window.Create();
        ShowWindow(window.Handle(), SW_SHOW);
        SendMessageW(window.Control("List1"), LB_SETCURSEL, 1, 0);
        // LB_SETCURSEL sends the parent no selection notification, so the choice has to be passed
        // on by hand.
        window.behaviour().RowChosen(1);
        // The pictures are decoded away from the window: up to 3 s each.
        const auto waitFor = [](const auto& done) {
            // Messages are dispatched during the wait because this thread also runs the windows.
            // Running out of time is not reported: the capture then takes whatever is shown.
            for (int i = 0; i < 300 && !done(); ++i) {
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
                Sleep(10);
            }
        };
        waitFor([&] { return window.PreviewsShown() > 0; });
        // The &= always evaluates its right side, so one failed capture does not keep the next
        // from being tried, yet the exit code remembers it.
        ok &= Capture(window.Handle(), output + (western ? L"\\win32-main-window-western.png" : L"\\win32-main-window.png"));
        if (western) {
            platform::Install(nullptr);
            OleUninitialize();
            return ok ? 0 : 1;
        }

        // The step runs with the dialog open and then cancels it so that EditSchedule can return.
        // It changes ok itself; C++17 evaluates the right side of &= first, so a failure noted
        // inside is still there when the result of Run is combined with it.
        ok &= ModalScript()
                  .Then([&](HWND dialog) {
                      ok &= Capture(dialog, output + L"\\win32-schedule-dialog.png");
                      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                  })
                  .Run([&] { window.behaviour().EditSchedule(); });
        ok &= ModalScript()
                  .Then([&](HWND dialog) {
                      ok &= Capture(dialog, output + L"\\win32-album-editor.png");
                      // The same message as the Close command of the window menu sends.
                      SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                  })
                  .Run([&] { window.behaviour().EditAlbumList(); });

        // The editor reloaded the album: choose the picture again.
        SendMessageW(window.Control("List1"), LB_SETCURSEL, 1, 0);
        window.behaviour().RowChosen(1);
        window.behaviour().ShowFullScreen();
        waitFor([&] { return window.FullScreenPicturesShown() > 0; });
        // The view is looked up by its window class among the top-level windows. DestroyWindow
        // works only from the thread that created the window, so the view must belong to this one.
        if (HWND view = FindWindowW(L"HinatamadoView", nullptr)) {
            ok &= Capture(view, output + L"\\win32-full-screen.png");
            DestroyWindow(view);
        } else {
            // A view that never appeared counts as a failed screenshot.
            ok = false;
        }
    }
    // The block above has ended, so the window is already destroyed when the platform is taken
    // away and OLE is closed.
    platform::Install(nullptr);
    OleUninitialize();
    return ok ? 0 : 1;
}
