#include "ui/win32/PreviewWorker.h"

#include "ui/win32/PictureDecoding.h"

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

unsigned PreviewWorker::Request(const std::wstring& path, int width, int height) {
    unsigned number;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        number = ++requests_;
        next_ = Job{path, width, height, number};
    }
    wake_.notify_one();
    return number;
}

void PreviewWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || next_; });
            if (stopping_) return;
            job = std::move(*next_);
            next_.reset();
        }
        HBITMAP bitmap = DecodeStretched(job.path, job.width, job.height);
        if (!PostMessageW(window_, message_, job.number, reinterpret_cast<LPARAM>(bitmap)) && bitmap)
            DeleteObject(bitmap);
    }
}

}  // namespace hinatamado::win32view
