#include "platform/freedesktop/wallpaper/PersistentLink.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/freedesktop/system/PathText.h"
#include "platform/freedesktop/system/RuntimeFolder.h"
#include "platform/freedesktop/system/UserFolders.h"

namespace hinatamado::platform::freedesktop {
namespace {

bool IsPlainExtension(const std::string& extension) {
    for (unsigned char c : extension)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

// The name of the link made for `path`: a key of the whole path, so that
// what a link points at tells whether this program made it. A name of its
// own for every picture, too: a desktop does nothing when told the name it
// already shows.
std::string LinkName(const std::string& path, const std::string& prefix) {
    std::string extension;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos && IsPlainExtension(path.substr(dot)))
        extension = path.substr(dot);
    return prefix + PathKey(path) + extension;
}

// The desktop keeps the name in its configuration and shows it again at the
// next login, so the link lives with the user's data, not in the runtime
// folder that is emptied at logout. The folder above is the user's own
// arrangement, links and all; the program's folder itself is opened without
// following a link, which could lead to another folder whose links would
// then be replaced or deleted. -1 with `failure` set when there is none.
int OpenLinkFolder(std::string& folder, std::string& failure) {
    return OpenProgramFolder(DataHome(), "the wallpaper link", folder, failure);
}

// What the link `name` of the folder points at; "" when it is no link.
std::string LinkTarget(int folder, const std::string& name) {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t length = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<size_t>(length));
}

bool Exists(int folder, const std::string& name) {
    struct stat st {};
    return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A link this program made, or began to make: named for what it points at.
bool IsOwnLink(int folder, const std::string& name, const std::string& prefix) {
    std::string target = LinkTarget(folder, name);
    if (target.empty()) return false;
    std::string made = LinkName(target, prefix);
    return name == made || name == made + ".new";
}

Status PlaceLink(int folder, const std::string& path, const std::string& prefix, const std::string& name,
                 const std::string& link) {
    if (LinkTarget(folder, name) == path) return Status::Ok();
    if (Exists(folder, name) && !IsOwnLink(folder, name, prefix))
        return Status::Failure(link + " is already there and is not a link this program made; it is left as it is");
    // Made beside it and renamed over it, so the desktop never meets a
    // missing link. One left from an interrupted change is ours to remove.
    const std::string fresh = name + ".new";
    if (Exists(folder, fresh)) {
        if (!IsOwnLink(folder, fresh, prefix))
            return Status::Failure(link + ".new is already there and is not a link this program made; it is left as it is");
        unlinkat(folder, fresh.c_str(), 0);
    }
    if (symlinkat(path.c_str(), folder, fresh.c_str()) != 0)
        return Status::Failure(ErrorText("cannot make the wallpaper link " + link + ".new", errno));
    if (renameat(folder, fresh.c_str(), folder, name.c_str()) != 0) {
        int error = errno;
        unlinkat(folder, fresh.c_str(), 0);
        return Status::Failure(ErrorText("cannot make the wallpaper link " + link, error));
    }
    return Status::Ok();
}

}  // namespace

void RemoveOtherPersistentLinks(const std::string& prefix, const std::string& keep) {
    std::string folder, failure;
    int fd = OpenLinkFolder(folder, failure);
    if (fd < 0) return;
    const std::string kept = keep.substr(keep.rfind('/') + 1);
    std::vector<std::string> names;
    if (int listing = dup(fd); listing >= 0) {
        if (DIR* dir = fdopendir(listing)) {
            while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
            closedir(dir);
        } else {
            close(listing);
        }
    }
    for (const std::string& name : names)
        if (name.rfind(prefix, 0) == 0 && name != kept && IsOwnLink(fd, name, prefix)) unlinkat(fd, name.c_str(), 0);
    close(fd);
}

Status MakePersistentLink(const std::string& path, const std::string& prefix, std::string& link) {
    std::string folder, failure;
    int fd = OpenLinkFolder(folder, failure);
    if (fd < 0) return Status::Failure(failure);
    const std::string name = LinkName(path, prefix);
    link = folder + "/" + name;
    Status placed = PlaceLink(fd, path, prefix, name, link);
    close(fd);
    return placed;
}

}  // namespace hinatamado::platform::freedesktop
