// The shell facility on freedesktop systems: the Startup folder is the XDG
// autostart folder, and a start-up link is a Desktop Entry file in it.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/freedesktop/DesktopEntryLink.h"
#include "platform/freedesktop/Facilities.h"

namespace hinatamado::platform::freedesktop {
namespace {

std::string ErrorText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Relative values do not count, as the base directory rules say.
std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return config;
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.config";
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir && *user->pw_dir == '/')
        return std::string(user->pw_dir) + "/.config";
    return {};
}

// Folders the program makes for itself hold per-user settings: private.
void CreateMissingFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string partial = path.substr(0, slash);
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

class FreedesktopShell final : public Shell {
public:
    // A folder that cannot be made is still named, so that writing into it
    // fails with the system's own reason instead of landing elsewhere.
    std::string SpecialFolderPath(int32_t csidl) override {
        if (csidl != CSIDL_STARTUP) return {};
        std::string config = ConfigFolder();
        if (config.empty()) return {};
        std::string autostart = config + "/autostart";
        CreateMissingFolders(autostart);
        return autostart;
    }

    std::unique_ptr<ShellLink> CreateShellLink(Status& status) override {
        status = Status::Ok();
        return CreateDesktopEntryLink();
    }

    std::string CreateStagingFile(const std::string& destination, Status& status) override {
        auto slash = destination.rfind('/');
        std::string folder = slash == std::string::npos ? "." : destination.substr(0, slash == 0 ? 1 : slash);
        std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
        std::string staging = (slash == std::string::npos ? std::string() : destination.substr(0, slash + 1)) + "." +
                              name + ".XXXXXX";
        int fd = mkstemp(staging.data());
        if (fd < 0) {
            status = Status::Failure(ErrorText(folder, errno));
            return {};
        }
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        close(fd);
        status = Status::Ok();
        return staging;
    }
};

}  // namespace

std::unique_ptr<Shell> CreateShell() { return std::make_unique<FreedesktopShell>(); }

}  // namespace hinatamado::platform::freedesktop
