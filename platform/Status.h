#pragma once
#include <string>
#include <utility>

namespace hinatamado {

// Result of an operation that can fail: empty message means success.
class Status {
public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status Failure(std::string message) {
        Status s;
        s.failed_ = true;
        s.message_ = std::move(message);
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }

private:
    bool failed_ = false;
    std::string message_;
};

}  // namespace hinatamado
