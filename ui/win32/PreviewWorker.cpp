#include "ui/win32/PreviewWorker.h"

#include <objbase.h>

namespace hinatamado::win32view {

PreviewWorker::PreviewWorker(HWND window, UINT message) : window_(window), message_(message) {
    thread_ = std::thread([this] { Run(); });
}

PreviewWorker::~PreviewWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        next_.reset();
    }
    wake_.notify_one();
    thread_.join();
}

unsigned PreviewWorker::Request(Decode decode) {
    unsigned number;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        number = ++requests_;
        next_ = Job{std::move(decode), number};
    }
    wake_.notify_one();
    return number;
}

void PreviewWorker::Run() {
    // WIC's objects live in this thread's apartment for as long as it runs.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || next_; });
            if (stopping_) break;
            job = std::move(*next_);
            next_.reset();
        }
        HBITMAP bitmap = job.decode();
        if (!PostMessageW(window_, message_, job.number, reinterpret_cast<LPARAM>(bitmap)) && bitmap)
            DeleteObject(bitmap);
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace hinatamado::win32view
