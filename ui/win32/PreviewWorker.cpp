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
              const DecodedPreview decoded = decode();
              return std::make_unique<Result>(Result{Bitmap(decoded.bitmap), decoded.failure});
          },
          [window, message](unsigned number, std::unique_ptr<Result>&& result) {
              if (PostMessageW(window, message, number, reinterpret_cast<LPARAM>(result.get()))) result.release();
          },
          std::chrono::milliseconds::max()) {}

DecodedPreview PreviewWorker::TakeResult(LPARAM posted) {
    std::unique_ptr<Result> result(reinterpret_cast<Result*>(posted));
    if (!result) return {};
    return {result->bitmap.release(), result->failure};
}

unsigned PreviewWorker::Request(Decode decode) { return worker_.Request(std::move(decode)); }

}  // namespace hinatamado::win32view
