#include "ui/win32/PreviewWorker.h"

#include "ui/win32/PictureDecoding.h"

namespace hinatamado::win32view {

// GDI+ ends with the window's run, so a decode still running is waited for.
PreviewWorker::PreviewWorker(HWND window, UINT message)
    : worker_([](const Job& job) { return Bitmap(DecodeStretched(job.path, job.width, job.height)); },
              [window, message](unsigned number, Bitmap&& bitmap) {
                  if (PostMessageW(window, message, number, reinterpret_cast<LPARAM>(bitmap.get()))) bitmap.release();
              },
              std::chrono::milliseconds::max()) {}

unsigned PreviewWorker::Request(const std::wstring& path, int width, int height) {
    return worker_.Request(Job{path, width, height});
}

}  // namespace hinatamado::win32view
