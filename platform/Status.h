#pragma once
#include <string>
#include <utility>

namespace hinatamado {

// What kind of failure it was, so that a window can name it in its own
// words; the message stays the one-line reason the unattended change writes.
enum class FailureKind {
    Other,              // anything else, a desktop's refusal among it
    MissingFile,        // no such file
    NotTaken,           // no picture of a format this path takes
    TooLarge,           // more pixels than can be shown or than any camera makes
    Unreadable,         // a picture file that cannot be read or decoded
    Damaged,            // a picture whose data is cut short, corrupt or changing while read
    DesktopNotRunning,  // the desktop that would show the wallpaper is not running
    NoScheduler,        // no scheduler of timed runs answers (no systemd user manager)
};

// Result of an operation that can fail: empty message means success.
class Status {
public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status Failure(std::string message, FailureKind kind = FailureKind::Other) {
        Status s;
        s.failed_ = true;
        s.message_ = std::move(message);
        s.kind_ = kind;
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }
    FailureKind kind() const { return kind_; }

private:
    bool failed_ = false;
    std::string message_;
    FailureKind kind_ = FailureKind::Other;
};

}  // namespace hinatamado
