/*
 * Picks the per-user folder for the program's private files: the session's runtime folder first,
 * then one in /tmp named after the effective user id. Both pass the same make-then-inspect step,
 * so a folder that already exists must meet the owner and mode tests too. A separate hash turns a
 * path of any length into a fixed-length name.
 */
#include "platform/freedesktop/system/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace hinatamado::platform::freedesktop {
namespace {

bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link in the folder's place fails the S_ISDIR test below,
    // wherever it leads.
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

}  // namespace

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        std::string folder = std::string(runtime) + "/hinatamado";
        if (MakePrivateFolder(folder)) return folder;
    }
    return UserTemporaryFolder();
}

std::string UserTemporaryFolder() {
    // Another user could have made the shared-folder name first; such a
    // folder is refused rather than trusted.
    std::string folder = "/tmp/hinatamado-" + std::to_string(geteuid());
    if (MakePrivateFolder(folder)) return folder;
    return {};
}

std::string PathKey(const std::string& path) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace hinatamado::platform::freedesktop
