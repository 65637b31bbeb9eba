#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/NativeFacilities.h"
#include "platform/freedesktop/system/PathText.h"
#include "platform/freedesktop/system/RuntimeFolder.h"
#include "platform/freedesktop/system/UserFolders.h"
#include "platform/freedesktop/system/WindowClaim.h"

namespace hinatamado::platform::freedesktop {
namespace {

std::string ExecutablePath() {
    char buffer[PATH_MAX + 1];
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0) return {};
    return std::string(buffer, static_cast<size_t>(length));
}

// Where the instance locks live, without their ending: beside the
// executable, which every session of the user sees alike, whatever its
// runtime folder; in the user's temporary folder when the executable's
// folder cannot hold them. "" when neither can.
std::string InstanceLockBase() {
    std::string executable = ExecutablePath();
    auto slash = executable.rfind('/');
    if (slash != std::string::npos) {
        std::string folder = slash == 0 ? "/" : executable.substr(0, slash);
        std::string base = executable.substr(0, slash + 1) + "." + executable.substr(slash + 1) +
                           ".hinatamado-instance-" + std::to_string(geteuid());
        if (access(folder.c_str(), W_OK | X_OK) == 0 || access((base + ".lock").c_str(), R_OK) == 0) return base;
    }
    std::string folder = UserTemporaryFolder();
    return folder.empty() ? std::string() : folder + "/instance-" + PathKey(executable);
}

int OpenLockFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

bool Flock(int fd, int operation) {
    while (flock(fd, operation) != 0)
        if (errno != EINTR) return false;
    return true;
}

class FreedesktopProcess final : public Process {
public:
    ~FreedesktopProcess() override {
        if (instanceLock_ >= 0) close(instanceLock_);
    }

    std::string ExecutableFolder() override {
        std::string path = ExecutablePath();
        return path.empty() ? path : ParentFolder(path);
    }

    // Linux executables carry no extension to strip: the whole file name is
    // the name.
    std::string ExecutableBaseName() override { return FileNameOf(ExecutablePath()); }

    // Every instance holds a shared lock on one file per executable. A new
    // instance that cannot get the lock exclusively for a moment knows that
    // another one holds it. A second lock, held only while an instance looks
    // and then settles on its shared lock, keeps two starts from looking in
    // the same moment and both finding the other absent.
    bool RegisterInstance() override {
        if (instanceLock_ >= 0) return false;
        std::string name = InstanceLockBase();
        if (name.empty()) return false;
        int gate = OpenLockFile(name + ".gate");
        if (gate >= 0) Flock(gate, LOCK_EX);
        instanceLock_ = OpenLockFile(name + ".lock");
        bool earlier = false;
        if (instanceLock_ >= 0) {
            earlier = !Flock(instanceLock_, LOCK_EX | LOCK_NB);
            Flock(instanceLock_, LOCK_SH);
        }
        if (gate >= 0) close(gate);
        return earlier;
    }

    WindowClaim ClaimAlbumManagerWindow(const std::string& settingsFile) override {
        return freedesktop::ClaimAlbumManagerWindow(settingsFile);
    }

    LocalTime Now() override {
        std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        LocalTime t;
        t.year = local.tm_year + 1900;
        t.month = local.tm_mon + 1;
        t.day = local.tm_mday;
        t.hour = local.tm_hour;
        t.minute = local.tm_min;
        t.weekday = local.tm_wday;
        return t;
    }

    std::string UserConfigFolder() override { return ConfigHome(); }

private:
    int instanceLock_ = -1;
};

}  // namespace

}  // namespace hinatamado::platform::freedesktop

namespace hinatamado::platform {
std::unique_ptr<Process> CreateNativeProcess() { return std::make_unique<freedesktop::FreedesktopProcess>(); }
}  // namespace hinatamado::platform
