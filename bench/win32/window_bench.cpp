// The Win32 album manager window with a large album and photo-like
// pictures: opening an album of 10,000 pictures to its first paint; the
// preview of 12- and 50-megapixel photo-like JPEGs (selection to decoded
// picture on screen, how long the selection holds the window, and the
// longest gap between two turns of the message loop while the decoding
// runs); the full-screen view of the 50-megapixel one the same way; and
// the Down key held over an album of such photos. Plain timing, best of a
// few runs; run under Wine: scripts/bench-windows.sh
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PhotoLikePicture.h"
#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"
#include "ui/win32/DeskTopBMPWindow.h"
#include "platform/win32/PictureDecoding.h"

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


void WriteSettings(const std::string& text) {
    const std::string bytes = platform::win32::ToAnsi(text).value_or("");
    HANDLE file = CreateFileW(Wide(IniFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A photo-like JPEG of width x height at quality 90.
bool WritePhotoJpeg(const std::wstring& path, int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    bench::PaintPhotoLike(pixels.data(), width, height, width);
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppRGB,
                                  reinterpret_cast<BYTE*>(pixels.data()), &bitmap) != Gdiplus::Ok)
        return false;
    ULONG quality = 90;
    Gdiplus::EncoderParameters parameters{1, {{Gdiplus::EncoderQuality, 1, Gdiplus::EncoderParameterValueTypeLong, &quality}}};
    const bool saved = GdipSaveImageToFile(bitmap, path.c_str(), &kJpegEncoder, &parameters) == Gdiplus::Ok;
    GdipDisposeImage(bitmap);
    return saved;
}

using Clock = std::chrono::steady_clock;

// Runs the message loop until done() or `limit` seconds; the longest time
// between two turns of the loop (a turn: one message handled, or a look at
// an empty queue).
double PumpNoting(const std::function<bool()>& done, double limit = 30) {
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double longest = 0;
    auto turn = [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    };
    while (!done() && std::chrono::duration<double>(Clock::now() - start).count() < limit) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            turn();
        }
        turn();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return longest;
}

struct Waited {
    double seconds = 1e300;  // fastest run
    double held = 0;         // longest the window was held by the call
    double gap = 0;          // longest gap between two loop turns
};

// Starts something in the window and waits for its picture, `runs` times;
// `after` (not timed) clears up after each run.
Waited Measure(int runs, const std::function<void()>& start, const std::function<bool()>& shown,
               const std::function<void()>& after = [] {}) {
    Waited waited;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point begin = Clock::now();
        start();
        waited.held = std::max(waited.held, std::chrono::duration<double>(Clock::now() - begin).count());
        waited.gap = std::max(waited.gap, PumpNoting(shown));
        waited.seconds = std::min(waited.seconds, std::chrono::duration<double>(Clock::now() - begin).count());
        after();
    }
    return waited;
}

void Report(const char* what, const Waited& waited) {
    std::printf("%-42s %8.1f ms to the picture; the call held the window %.1f ms, longest loop gap %.1f ms\n", what,
                waited.seconds * 1e3, waited.held * 1e3, waited.gap * 1e3);
}

}  // namespace

int main() {
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    platform::win32::GdiplusSession gdiplus;
    auto native = platform::CreateNativePlatform();
    platform::Install(native.get());
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    const std::string folder = platform::win32::Utf8(temporary);
    IniFile = folder + "window_bench.ini";

    std::string text = "[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n";
    for (int i = 1; i <= kAlbumSize; ++i) {
        text += std::to_string(i) + "=C:\\Users\\user\\Pictures\\壁紙\\2024\\picture-" + std::to_string(i) + ".jpg";
        if (i % 10 == 0) text += "<<12/24,9-17,0/1/1/1/1/1/0";
        text += "\n";
    }
    WriteSettings(text);
    int rows = 0;
    double open = 1e300;
    for (int run = 0; run < 5; ++run) {
        // To the first paint; the window's destruction is not timed (under
        // Wine on a bare X server it waits for a window manager).
        win32view::DeskTopBMPWindow window;
        const Clock::time_point begin = Clock::now();
        window.Create();
        ShowWindow(window.Handle(), SW_SHOW);
        RedrawWindow(window.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        open = std::min(open, std::chrono::duration<double>(Clock::now() - begin).count());
        rows = static_cast<int>(SendMessageW(window.Control("List1"), LB_GETCOUNT, 0, 0));
    }
    std::printf("open an album of %d pictures to its first paint: %8.1f ms (%d rows listed)\n", kAlbumSize, open * 1e3, rows);

    const std::string photo12 = folder + "window_bench_12mp.jpg", photo50 = folder + "window_bench_50mp.jpg";
    if (!WritePhotoJpeg(Wide(photo12), 4000, 3000) || !WritePhotoJpeg(Wide(photo50), 8660, 5774)) {
        std::printf("cannot write the JPEGs\n");
        return 1;
    }
    for (const auto& [name, path] : {std::pair{"12", photo12}, std::pair{"50", photo50}}) {
        WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=" + path + "\n");
        win32view::DeskTopBMPWindow window;
        window.Create();
        ShowWindow(window.Handle(), SW_SHOW);
        RECT area;
        GetClientRect(window.Control("Image1"), &area);
        const Waited preview = Measure(
            5,
            [&] {
                SendMessageW(window.Control("List1"), LB_SETCURSEL, 0, 0);
                window.behaviour().RowChosen(0);
            },
            [&, before = window.PreviewsShown()]() mutable {
                if (window.PreviewsShown() == before) return false;
                before = window.PreviewsShown();
                return true;
            });
        const std::string what = "preview of a " + std::string(name) + "-megapixel photo (" +
                                 std::to_string(area.right) + "x" + std::to_string(area.bottom) + ")";
        Report(what.c_str(), preview);
        if (path != photo50) continue;
        double closed = 0;
        const Waited full = Measure(
            3, [&] { window.behaviour().ShowFullScreen(); },
            [&, before = window.FullScreenPicturesShown()]() mutable {
                if (window.FullScreenPicturesShown() == before) return false;
                before = window.FullScreenPicturesShown();
                if (HWND view = FindWindowW(L"HinatamadoView", nullptr)) UpdateWindow(view);
                return true;
            },
            [&] {
                // Wine on a bare X server waits up to 2 s for a window
                // manager to withdraw a full-screen window: the close is
                // timed on its own.
                const Clock::time_point begin = Clock::now();
                DestroyWindow(FindWindowW(L"HinatamadoView", nullptr));
                closed = std::max(closed, std::chrono::duration<double>(Clock::now() - begin).count());
            });
        Report("full-screen view of the 50-megapixel photo", full);
        std::printf("%-42s %8.1f ms (longest)\n", "closing the full-screen view", closed * 1e3);
    }

    // The Down key held for 4 s at 25 Hz over 200 rows alternating the two
    // photos: how many pictures the preview shows meanwhile, the longest
    // the window stands still, and how long after the last key the last
    // row's picture is there.
    {
        std::string album = "[QOVA]\nGroups=標準\nSelect=0\n[標準]\n";
        for (int i = 1; i <= 200; ++i) album += std::to_string(i) + "=" + (i % 2 ? photo12 : photo50) + "\n";
        WriteSettings(album);
        win32view::DeskTopBMPWindow window;
        window.Create();
        ShowWindow(window.Handle(), SW_SHOW);
        HWND list = window.Control("List1");
        SetFocus(list);
        const int before = window.PreviewsShown();
        double gap = 0;
        constexpr int kPresses = 100;
        for (int press = 0; press < kPresses; ++press) {
            const Clock::time_point next = Clock::now() + std::chrono::milliseconds(40);
            // The list moves its selection and reports it, as for a key.
            SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
            gap = std::max(gap, PumpNoting([&] { return Clock::now() >= next; }));
        }
        const int during = window.PreviewsShown() - before;
        const Clock::time_point released = Clock::now();
        const int last = window.PreviewsShown();
        gap = std::max(gap, PumpNoting([&] { return window.PreviewsShown() > last; }, 10));
        const double after = std::chrono::duration<double>(Clock::now() - released).count();
        std::printf("Down held %d times at 25 Hz over 12/50-megapixel photos: %d pictures shown meanwhile, row %d "
                    "reached; longest loop gap %.1f ms; the last picture %.0f ms after the last key\n",
                    kPresses, during, static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)), gap * 1e3,
                    after * 1e3);
    }
    DeleteFileW(Wide(photo12).c_str());
    DeleteFileW(Wide(photo50).c_str());
    DeleteFileW(Wide(IniFile).c_str());
    platform::Install(nullptr);
    OleUninitialize();
    return 0;
}
