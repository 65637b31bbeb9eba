// The Win32 album manager window with a large album: opening an album of
// 10,000 pictures (the window made and the list filled), the preview of a
// 50-megapixel JPEG (selection to decoded picture on screen, and how long
// the selection holds the window) and the
// full-screen view of it. Plain timing, best of a few runs; run under Wine:
// scripts/bench-windows.sh
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "FastestRun.h"
#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"
#include "ui/win32/DeskTopBMPWindow.h"
#include "ui/win32/FullScreenView.h"
#include "ui/win32/PictureDecoding.h"

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>
#include <ole2.h>

namespace {

using namespace hinatamado;
using namespace Gdiplus::DllExports;
using platform::win32::Wide;

constexpr int kAlbumSize = 10000;
const CLSID kJpegEncoder = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

using bench::Seconds;

void WriteSettings(const std::string& text) {
    const std::string bytes = platform::win32::ToAnsi(text).value_or("");
    HANDLE file = CreateFileW(Wide(IniFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// 8660 x 5774 pixels: sky over a hill, JPEG quality as the encoder likes.
bool WriteHugeJpeg(const std::wstring& path) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(8660, 5774, 0, PixelFormat24bppRGB, nullptr, &bitmap) != Gdiplus::Ok) return false;
    Gdiplus::GpGraphics* graphics = nullptr;
    GdipGetImageGraphicsContext(bitmap, &graphics);
    Gdiplus::GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xFF3C8CDC, &brush);
    GdipFillRectangleI(graphics, brush, 0, 0, 8660, 3000);
    GdipSetSolidFillColor(brush, 0xFF5A783C);
    GdipFillRectangleI(graphics, brush, 0, 3000, 8660, 2774);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
    const bool saved = GdipSaveImageToFile(bitmap, path.c_str(), &kJpegEncoder, nullptr) == Gdiplus::Ok;
    GdipDisposeImage(bitmap);
    return saved;
}

void Pump(const std::function<bool()>& done) {
    while (!done()) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

int main() {
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    win32view::GdiplusSession gdiplus;
    auto native = platform::CreateNativePlatform();
    platform::Install(native.get());
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    const std::string folder = platform::win32::Utf8(temporary);
    IniFile = folder + "window_bench.ini";
    const std::string huge = folder + "window_bench_huge.jpg";

    std::string text = "[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n";
    for (int i = 1; i <= kAlbumSize; ++i) {
        text += std::to_string(i) + "=C:\\Users\\user\\Pictures\\壁紙\\2024\\picture-" + std::to_string(i) + ".jpg";
        if (i % 10 == 0) text += "<<12/24,9-17,0/1/1/1/1/1/0";
        text += "\n";
    }
    WriteSettings(text);
    int rows = 0;
    const double open = Seconds(
        [&] {
            win32view::DeskTopBMPWindow window;
            window.Create();
            rows = static_cast<int>(SendMessageW(window.Control("List1"), LB_GETCOUNT, 0, 0));
        },
        5);
    std::printf("open an album of %d pictures: %8.1f ms (%d rows listed)\n", kAlbumSize, open * 1e3, rows);

    if (!WriteHugeJpeg(Wide(huge))) {
        std::printf("cannot write the JPEG\n");
        return 1;
    }
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=" + huge + "\n");
    {
        win32view::DeskTopBMPWindow window;
        window.Create();
        ShowWindow(window.Handle(), SW_SHOW);
        const double preview = Seconds(
            [&] {
                const int before = window.PreviewsShown();
                SendMessageW(window.Control("List1"), LB_SETCURSEL, 0, 0);
                window.behaviour().RowChosen(0);
                Pump([&] { return window.PreviewsShown() > before; });
            },
            3);
        // How long the selection holds the window: the decoding runs on a
        // thread of its own.
        double held = 0;
        const double shown = Seconds(
            [&] {
                const int before = window.PreviewsShown();
                SendMessageW(window.Control("List1"), LB_SETCURSEL, 0, 0);
                held = Seconds([&] { window.behaviour().RowChosen(0); }, 1);
                Pump([&] { return window.PreviewsShown() > before; });
            },
            1);
        std::printf("preview of a 50-megapixel JPEG: %8.1f ms to the picture (best of 3; %.1f), window held %.2f ms\n",
                    preview * 1e3, shown * 1e3, held * 1e3);
        const double full = Seconds(
            [&] {
                HWND view = win32view::FullScreenView::Open(window.Handle(), huge, RGB(0, 0, 0));
                DestroyWindow(view);
            },
            3);
        std::printf("full-screen view of it:         %8.1f ms\n", full * 1e3);
    }
    DeleteFileW(Wide(huge).c_str());
    DeleteFileW(Wide(IniFile).c_str());
    platform::Install(nullptr);
    OleUninitialize();
    return 0;
}
