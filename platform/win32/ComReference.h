#pragma once
// A COM reference released when it goes: the one holder of interface
// pointers for the platform and the Win32 views.
#include <utility>

namespace hinatamado::platform::win32 {

template <class Interface>
class ComReference {
public:
    ComReference() = default;
    ~ComReference() {
        if (pointer_) pointer_->Release();
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;
    ComReference(ComReference&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComReference& operator=(ComReference&& other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    Interface** Out() { return &pointer_; }
    void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace hinatamado::platform::win32
