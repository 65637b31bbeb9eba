#include "platform/freedesktop/PersistentLink.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/freedesktop/RuntimeFolder.h"

namespace hinatamado::platform::freedesktop {
namespace {

bool IsPlainExtension(const std::string& extension) {
    for (unsigned char c : extension)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

bool MakeFolders(const std::string& folder) {
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The desktop keeps the name in its configuration and shows it again at the
// next login, so the link lives with the user's data, not in the runtime
// folder that is emptied at logout.
std::string LinkFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data == '/') base = data;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::string(home) + "/.local/share";
    if (base.empty()) return {};
    std::string folder = base + "/hinatamado";
    return MakeFolders(folder) ? folder : std::string();
}

}  // namespace

void RemoveOtherPersistentLinks(const std::string& prefix, const std::string& keep) {
    std::string folder = LinkFolder();
    if (folder.empty()) return;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        std::string path = folder + "/" + name;
        struct stat st {};
        if (name.rfind(prefix, 0) == 0 && path != keep && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            unlink(path.c_str());
    }
    closedir(dir);
}

Status MakePersistentLink(const std::string& path, const std::string& prefix, std::string& link) {
    std::string folder = LinkFolder();
    if (folder.empty()) return Status::Failure("no folder for the wallpaper link (HOME is not set)");
    std::string extension;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos && IsPlainExtension(path.substr(dot)))
        extension = path.substr(dot);
    // A name of its own for every picture: a desktop does nothing when told
    // the name it already shows.
    link = folder + "/" + prefix + PathKey(path) + extension;
    std::string fresh = link + ".new";
    unlink(fresh.c_str());
    if (symlink(path.c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), link.c_str()) != 0) {
        unlink(fresh.c_str());
        return Status::Failure("cannot make the wallpaper link " + link);
    }
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
