#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/freedesktop/RuntimeFolder.h"
#include "platform/freedesktop/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

const std::string kLinkPrefix = "plasma-wallpaper-";

// plasma-apply-wallpaperimage writes the path into a script string: it
// refuses a quote and drops a backslash, and a line break ends the string.
bool IsPlainForPlasma(const std::string& path) {
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\'' || c == '"' || c == '\\' || c == '`') return false;
    return true;
}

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

// Plasma keeps the name in its configuration and shows it again at the next
// login, so the link lives with the user's data, not in the runtime folder
// that is emptied at logout.
std::string LinkFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data == '/') base = data;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::string(home) + "/.local/share";
    if (base.empty()) return {};
    std::string folder = base + "/hinatamado";
    return MakeFolders(folder) ? folder : std::string();
}

// The links of earlier pictures, once Plasma has been given the new one.
void RemoveOtherLinks(const std::string& folder, const std::string& keep) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        std::string path = folder + "/" + name;
        struct stat st {};
        if (name.rfind(kLinkPrefix, 0) == 0 && path != keep && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            unlink(path.c_str());
    }
    closedir(dir);
}

}  // namespace

Status SetPlasmaWallpaper(const std::string& path) {
    if (IsPlainForPlasma(path)) return RunTool({"plasma-apply-wallpaperimage", path}).status;

    std::string folder = LinkFolder();
    if (folder.empty()) return Status::Failure("no folder for the Plasma wallpaper link (HOME is not set)");
    std::string extension;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos && IsPlainExtension(path.substr(dot)))
        extension = path.substr(dot);
    // A name of its own for every picture: Plasma does nothing when told the
    // name it already shows.
    std::string link = folder + "/" + kLinkPrefix + PathKey(path) + extension;
    std::string fresh = link + ".new";
    unlink(fresh.c_str());
    if (symlink(path.c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), link.c_str()) != 0) {
        unlink(fresh.c_str());
        return Status::Failure("cannot make the Plasma wallpaper link " + link);
    }
    Status status = RunTool({"plasma-apply-wallpaperimage", link}).status;
    if (status) RemoveOtherLinks(folder, link);
    return status;
}

}  // namespace hinatamado::platform::freedesktop
