#pragma once
// A request to end the process (SIGTERM, which a session without a session
// manager sends its programs at logout) delivered to the Qt event loop.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace hinatamado::platform::freedesktop {

// While it lives, the first SIGTERM no longer ends the process at once:
// `onRequest` runs from the event loop instead, and decides how the program
// ends; a second one ends it as before. One at a time per process; the
// previous disposition comes back when it ends.
class TerminationRequests final : public QObject {
public:
    explicit TerminationRequests(std::function<void()> onRequest);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;

private:
    std::function<void()> onRequest_;
    QSocketNotifier* notifier_ = nullptr;
    int readEnd_ = -1;
};

}  // namespace hinatamado::platform::freedesktop
