/*
 * Finds the user's base folders from the environment and makes or opens folders below them. The
 * config, data and cache lookups each try their own XDG variable first and fall back to a fixed
 * subfolder of the home folder. An empty string means no absolute location was found, so callers
 * have to test for it before appending a name.
 */
#include "platform/freedesktop/UserFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/freedesktop/PathText.h"

namespace hinatamado::platform::freedesktop {
namespace {

// A relative, empty or unset value gives an empty string, so it counts as not set and the caller
// goes on to its fallback.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : std::string();
}

}  // namespace

std::string HomeFolder() {
    if (std::string home = AbsoluteVariable("HOME"); !home.empty()) return home;
    // Files are created with the effective user's rights, so they belong in
    // that user's home.
    struct passwd entry {};
    // getpwuid_r returns 0 even when the user has no entry; only a null `found` tells that case
    // apart.
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    return {};
}

std::string ConfigHome() {
    if (std::string config = AbsoluteVariable("XDG_CONFIG_HOME"); !config.empty()) return config;
    std::string home = HomeFolder();
    return home.empty() ? home : home + "/.config";
}

std::string DataHome() {
    if (std::string data = AbsoluteVariable("XDG_DATA_HOME"); !data.empty()) return data;
    std::string home = HomeFolder();
    return home.empty() ? home : home + "/.local/share";
}

std::string CacheHome() {
    if (std::string cache = AbsoluteVariable("XDG_CACHE_HOME"); !cache.empty()) return cache;
    std::string home = HomeFolder();
    return home.empty() ? home : home + "/.cache";
}

// Makes only the last folder of the path, so its parent must exist already. On success the caller
// owns the returned descriptor and has to close it; on -1 `failure` holds the reason.
int OpenProgramFolder(const std::string& folder, std::string& failure) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return -1;
    }
    // O_NOFOLLOW refuses a link as the last part of the path, and O_DIRECTORY refuses a plain
    // file.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        failure = errno == ELOOP || errno == ENOTDIR ? folder + " is not a folder but a link or a file; it is left as it is"
                                                     : "cannot open the folder " + folder + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // The owner is read from the open descriptor, not from the path, so the answer is about the
    // very folder that is returned.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
        close(fd);
        failure = "the folder " + folder + " is not the user's own";
        return -1;
    }
    return fd;
}

// Makes each missing folder from the top down: "/a/b" gives "/a", then "/a/b". The search starts
// at 1 to step over a leading slash. An empty path succeeds without doing anything.
Status CreateFolderChain(const std::string& path) {
    if (path.empty()) return Status::Ok();
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string partial = path.substr(0, slash);
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return Status::Failure(ErrorText(partial, errno));
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what mkdir reports for a plain file, so the end of the chain is checked here.
    // stat follows links, so a link to a folder passes.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Status::Failure(path + ": not a folder");
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
