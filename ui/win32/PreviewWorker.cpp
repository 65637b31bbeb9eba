#include "ui/win32/PreviewWorker.h"

#include <objbase.h>

namespace hinatamado::win32view {
namespace {

// COM for the life of the worker's thread: WIC's objects live in its
// apartment, made once rather than for every picture.
struct ThreadApartment {
    ThreadApartment() : result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ThreadApartment() {
        if (SUCCEEDED(result)) CoUninitialize();
    }
    HRESULT result;
};

}  // namespace

// GDI+ ends with the window's run, so a decode still running is waited for.
PreviewWorker::PreviewWorker(HWND window, UINT message)
    : worker_(
          [](const Decode& decode) {
              thread_local ThreadApartment apartment;
              return Bitmap(decode());
          },
          [window, message](unsigned number, Bitmap&& bitmap) {
              if (PostMessageW(window, message, number, reinterpret_cast<LPARAM>(bitmap.get()))) bitmap.release();
          },
          std::chrono::milliseconds::max()) {}

unsigned PreviewWorker::Request(Decode decode) { return worker_.Request(std::move(decode)); }

}  // namespace hinatamado::win32view
