#include "platform/freedesktop/system/WindowClaim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/freedesktop/system/PathText.h"
#include "platform/freedesktop/system/RuntimeFolder.h"

namespace hinatamado::platform::freedesktop {
namespace {

using Clock = std::chrono::steady_clock;

// How long a start waits for the window's process to answer, or to end when
// it is closing.
constexpr std::chrono::seconds kAnswerTime{10};
constexpr char kAnswer = 'y';

// Held for the life of the process that shows the window, and not inherited
// by the programs it starts (a detached wallpaper helper would hold it on).
// The socket file goes while the lock is still held, so it is never a later
// holder's.
struct Held {
    int lock = -1;
    int listening = -1;
    std::string socketPath;
    ~Held() {
        if (listening >= 0) {
            unlink(socketPath.c_str());
            close(listening);
        }
        if (lock >= 0) close(lock);
    }
} held;

// The same file reached through another folder link is the same file.
std::string RealPathOf(const std::string& file) {
    char folder[PATH_MAX];
    if (!realpath(ParentFolder(file).c_str(), folder)) return file;
    return std::string(folder) + "/" + FileNameOf(file);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    return true;
}

int Remaining(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Asks the window's process to bring its window forward; true once it said
// it did. False when nobody listens yet (the holder is just starting) or any
// more (it is ending), or no answer came by the deadline.
bool AskToFront(const sockaddr_un& address, const std::string& token, Clock::time_point deadline) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answered = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        std::string request = token + "\n";
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            pollfd wait{fd, POLLIN, 0};
            int ready;
            while ((ready = poll(&wait, 1, Remaining(deadline))) < 0 && errno == EINTR) {}
            char answer = 0;
            answered = ready > 0 && recv(fd, &answer, 1, 0) == 1 && answer == kAnswer;
        }
    }
    close(fd);
    return answered;
}

int Listen(const sockaddr_un& address) {
    // A socket file left by a holder that was killed is in the way.
    unlink(address.sun_path);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

WindowClaim ClaimAlbumManagerWindow(const std::string& settingsFile) {
    if (held.lock >= 0) return WindowClaim::Claimed;
    // Only this user may reach the folder, so only this user's starts meet.
    std::string folder = UserTemporaryFolder();
    if (folder.empty()) return WindowClaim::Claimed;
    std::string base = folder + "/window-" + PathKey(RealPathOf(settingsFile));
    sockaddr_un address;
    if (!FillAddress(base + ".socket", address)) return WindowClaim::Claimed;
    int lock = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return WindowClaim::Claimed;
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    // The lock decides who shows the window, so two starts in the same moment
    // cannot both open one. The holder listens right after taking it; until
    // then, and after it has stopped answering, the others try again.
    const Clock::time_point deadline = Clock::now() + kAnswerTime;
    do {
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
            held.lock = lock;
            held.listening = Listen(address);
            held.socketPath = address.sun_path;
            return WindowClaim::Claimed;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(lock);
            return WindowClaim::Claimed;  // no lock to tell by
        }
        if (AskToFront(address, token ? token : "", deadline)) {
            close(lock);
            return WindowClaim::HandedOver;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    close(lock);
    return WindowClaim::NoAnswer;
}

int WindowRequestSocket() { return held.listening; }

bool TakeWindowRequest(std::string& activationToken) {
    if (held.listening < 0) return false;
    int fd = accept4(held.listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    // The asking start writes its line at once; one that does not is not
    // waited for long, the window has its own work.
    std::string line;
    char buffer[256];
    pollfd wait{fd, POLLIN, 0};
    while (line.find('\n') == std::string::npos && line.size() < 4096 && poll(&wait, 1, 1000) > 0) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    auto end = line.find('\n');
    bool complete = end != std::string::npos;
    if (complete) {
        activationToken = line.substr(0, end);
        send(fd, &kAnswer, 1, MSG_NOSIGNAL);
    }
    close(fd);
    return complete;
}

}  // namespace hinatamado::platform::freedesktop
