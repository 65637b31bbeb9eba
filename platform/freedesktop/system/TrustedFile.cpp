#include "platform/freedesktop/system/TrustedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace hinatamado::platform::freedesktop {

Status CheckTrustedFile(const std::string& path, std::string& resolved) {
    resolved.clear();
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return Status::Failure(path + ": " + std::strerror(errno));
    resolved = real;
    std::free(real);
    const uid_t self = geteuid();
    // From the file up to /: the resolved path has no links, so each
    // component is what its own owner and mode say.
    for (std::string part = resolved;;) {
        struct stat st {};
        if (lstat(part.c_str(), &st) != 0) return Status::Failure(part + ": " + std::strerror(errno));
        const bool isFile = part == resolved;
        const char* what = isFile ? "the file " : "the folder ";
        if (isFile && !S_ISREG(st.st_mode)) return Status::Failure(part + " is not a regular file");
        if (st.st_uid != 0 && st.st_uid != self)
            return Status::Failure(what + part + " belongs to another user (" + std::to_string(st.st_uid) + ")");
        // In a sticky folder (/tmp) others may add entries but not rename or
        // remove one they do not own, and the entry below on this path was
        // checked to be root's or the user's: nobody else can put another
        // file in its place.
        const bool sticky = !isFile && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
        if (!sticky && (st.st_mode & S_IWOTH)) return Status::Failure(what + part + " is writable by every user");
        if (!sticky && (st.st_mode & S_IWGRP)) return Status::Failure(what + part + " is writable by its group");
        if (part == "/") return Status::Ok();
        size_t slash = part.rfind('/');
        part = slash == 0 ? "/" : part.substr(0, slash);
    }
}

}  // namespace hinatamado::platform::freedesktop
