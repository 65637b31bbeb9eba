#pragma once
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace hinatamado::win32view {

// Decodes the preview on a thread of its own, so a huge picture never holds
// the window: only the newest request is decoded, and its bitmap is posted
// to the window as `message` (wParam the request's number, lParam the
// bitmap or 0), which deletes what it does not keep.
class PreviewWorker {
public:
    PreviewWorker(HWND window, UINT message);
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // A newer request replaces one not yet started. Returns its number.
    unsigned Request(const std::wstring& path, int width, int height);

private:
    struct Job {
        std::wstring path;
        int width, height;
        unsigned number;
    };
    void Run();

    HWND window_;
    UINT message_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> next_;
    unsigned requests_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace hinatamado::win32view
