#pragma once
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace hinatamado::win32view {

// Decodes pictures on a thread of its own, so a huge picture never holds
// the window: only the newest request is decoded, and its bitmap is posted
// to the window as `message` (wParam the request's number, lParam the
// bitmap or 0), which deletes what it does not keep.
class PreviewWorker {
public:
    using Decode = std::function<HBITMAP()>;

    PreviewWorker(HWND window, UINT message);
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // A newer request replaces one not yet started. Returns its number.
    unsigned Request(Decode decode);

private:
    struct Job {
        Decode decode;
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
