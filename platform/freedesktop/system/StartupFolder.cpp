// The shell facility on freedesktop systems: the Startup folder is the XDG
// autostart folder, and a start-up link is a Desktop Entry file in it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/freedesktop/system/DesktopEntryLink.h"
#include "platform/freedesktop/system/PathText.h"
#include "platform/freedesktop/system/UserFolders.h"
#include "platform/NativeFacilities.h"

namespace hinatamado::platform::freedesktop {
namespace {

class FreedesktopShell final : public Shell {
public:
    // A folder that cannot be made is still named, so that writing into it
    // fails with the system's own reason instead of landing elsewhere.
    std::string SpecialFolderPath(int32_t csidl) override {
        if (csidl == CSIDL_MYPICTURES) return PicturesFolder();
        if (csidl != CSIDL_STARTUP) return {};
        std::string config = ConfigHome();
        if (config.empty()) return {};
        std::string autostart = config + "/autostart";
        CreateFolderChain(autostart);
        return autostart;
    }

    std::unique_ptr<ShellLink> CreateShellLink(Status& status) override {
        status = Status::Ok();
        return CreateDesktopEntryLink();
    }

    // The same file by its device and number, so another name of it (a
    // link, a folder reached another way) counts too.
    bool LinkStarts(const std::string& linkPath, const std::string& program) override {
        // An entry is a few lines; no more than that is read.
        std::ifstream file(linkPath, std::ios::binary);
        std::string text(64 * 1024, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(file.gcount()));
        const std::string target = DesktopEntryProgram(text);
        if (target.empty()) return false;
        if (target == program) return true;
        struct stat stored {}, wanted {};
        return stat(target.c_str(), &stored) == 0 && stat(program.c_str(), &wanted) == 0 &&
               stored.st_dev == wanted.st_dev && stored.st_ino == wanted.st_ino;
    }

    std::string CreateStagingFile(const std::string& destination, Status& status) override {
        std::string folder = ParentFolder(destination);
        std::string name = FileNameOf(destination);
        std::string staging = destination.substr(0, destination.size() - name.size()) + "." + name + ".XXXXXX";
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

}  // namespace hinatamado::platform::freedesktop

namespace hinatamado::platform {
std::unique_ptr<Shell> CreateNativeShell() { return std::make_unique<freedesktop::FreedesktopShell>(); }
}  // namespace hinatamado::platform
