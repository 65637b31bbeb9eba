#include "platform/freedesktop/qt/QtTermination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace hinatamado::platform::freedesktop {
namespace {

// A signal handler may only do async-signal-safe things: it writes a byte
// into a pipe whose other end the event loop watches.
volatile sig_atomic_t writeEnd = -1;
struct sigaction previousAction {};

void NoteTermination(int) {
    const int saved = errno;
    if (writeEnd >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(writeEnd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

TerminationRequests::TerminationRequests(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // SIGTERM keeps ending the process at once
    readEnd_ = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(readEnd_, bytes, sizeof bytes) > 0) {
        }
        // Asked once; a second SIGTERM (the close waiting on a box, say)
        // ends the process at once, as before.
        sigaction(SIGTERM, &previousAction, nullptr);
        if (onRequest_) onRequest_();
    });
    struct sigaction action {};
    action.sa_handler = &NoteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousAction);
}

TerminationRequests::~TerminationRequests() {
    if (readEnd_ < 0) return;
    sigaction(SIGTERM, &previousAction, nullptr);
    const int end = writeEnd;
    writeEnd = -1;
    close(end);
    delete notifier_;
    close(readEnd_);
}

}  // namespace hinatamado::platform::freedesktop
