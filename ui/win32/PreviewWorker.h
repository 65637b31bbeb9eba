#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/Status.h"
#include "ui/NewestOnlyWorker.h"

namespace hinatamado::win32view {

// What one decoding gave: the bitmap, or nullptr and why not.
struct DecodedPreview {
    HBITMAP bitmap = nullptr;
    FailureKind failure = FailureKind::Unreadable;
};

// Decodes pictures on a thread of its own, so a huge picture never holds
// the window: only the newest request is decoded, and its result is posted
// to the window as `message` (wParam the request's number, lParam a
// DecodedPreview the window takes over with TakeResult), which deletes the
// bitmap it does not keep.
class PreviewWorker {
public:
    // One decoding, run on the worker's thread (COM is initialised there).
    using Decode = std::function<DecodedPreview()>;
    // The result posted with `message`.
    static DecodedPreview TakeResult(LPARAM posted);

    PreviewWorker(HWND window, UINT message);

    // A newer request replaces one not yet started. Returns its number.
    unsigned Request(Decode decode);
    // A decode still running is too late now.
    void Drop() { worker_.Drop(); }
    bool IsNewest(unsigned number) const { return worker_.IsNewest(number); }

private:
    struct DeleteBitmap {
        void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
    };
    using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;
    struct Result {
        Bitmap bitmap;
        FailureKind failure;
    };

    NewestOnlyWorker<Decode, std::unique_ptr<Result>> worker_;
};

}  // namespace hinatamado::win32view
