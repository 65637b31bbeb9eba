/*
 * Works out the user's XDG folders from the environment and the home folder, and makes folders
 * where asked. An absolute variable wins over a fixed path below home, and an unknown home travels
 * on as an empty string. The pictures folder comes from parsing user-dirs.dirs in the
 * configuration folder. Opening the program's own folder first builds the base through the folder
 * chain, then makes, opens and checks the last level, and hands back a descriptor.
 */
#include "platform/freedesktop/system/UserFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/freedesktop/system/PathText.h"

namespace hinatamado::platform::freedesktop {
namespace {

std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : std::string();
}

// stat follows links, so a link that leads to a folder counts as one.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One line of user-dirs.dirs as xdg-user-dirs writes it and a shell reads it:
// NAME="$HOME/relative" or NAME="/absolute", where a backslash keeps the
// next ", \, $ or ` literal. "" when the line does not assign `name` so.
std::string AssignedFolder(const std::string& line, const std::string& name, const std::string& home) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, name.size(), name) != 0) return {};
    // A longer name that starts with `name` drops out here: in XDG_PICTURES_DIR2="/x" the next
    // character is 2, not the equals sign.
    at = line.find_first_not_of(" \t", at + name.size());
    if (at == std::string::npos || line[at] != '=') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"') return {};
    std::string value;
    bool closed = false;
    for (size_t i = at + 1; i < line.size(); ++i) {
        char c = line[i];
        // Only these four characters lose their backslash: a\"b gives a"b without ending the
        // value, while a\b keeps both characters.
        if (c == '\\' && i + 1 < line.size() && std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos) {
            value += line[++i];
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            value += c;
        }
    }
    // A value whose quote never closes is refused, so a line cut off in the middle cannot name a
    // shortened folder.
    if (!closed) return {};
    std::string folder;
    // With home /home/u, "$HOME/Pictures" gives /home/u/Pictures. "$HOMEwork" matches neither
    // form, since the character after $HOME must be a slash or the end. The size test comes first
    // so that value[5] is a real character.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
        folder = home + value.substr(5);
    else if (!value.empty() && value.front() == '/')
        folder = value;
    else
        return {};
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes are gone by now, so "$HOME/" equals the home path, but a lone "/" is kept.
    return folder;
}

// An XDG base folder: the variable when it holds a full path (the rule
// ignores any other), else `underHome` below the home folder; "" without one.
std::string BaseFolder(const char* variable, const char* underHome) {
    if (std::string folder = AbsoluteVariable(variable); !folder.empty()) return folder;
    const std::string home = HomeFolder();
    // Appending to an empty home would name a folder directly under the root, such as /.config.
    return home.empty() ? home : home + underHome;
}

}  // namespace

std::string HomeFolder() {
    if (std::string home = AbsoluteVariable("HOME"); !home.empty()) return home;
    // Files are created with the effective user's rights, so they belong in
    // that user's home.
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // A return of 0 with `found` still null means the account has no entry, so both are tested.
    // pw_dir points into `buffer`, and the returned string copies it before the buffer goes.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    return {};
}

std::string ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

std::string DataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

std::string CacheHome() { return BaseFolder("XDG_CACHE_HOME", "/.cache"); }

std::string StateHome() { return BaseFolder("XDG_STATE_HOME", "/.local/state"); }

std::string UserDirsFolder(const std::string& text, const std::string& name, const std::string& home) {
    std::string assigned;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A line that assigns nothing leaves the earlier match standing; only another valid
        // assignment replaces it.
        if (std::string folder = AssignedFolder(text.substr(start, end - start), name, home); !folder.empty())
            assigned = folder;
        start = end + 1;
    }
    return assigned;
}

std::string PicturesFolder() {
    const std::string home = HomeFolder();
    const std::string config = ConfigHome();
    std::string pictures;
    if (!config.empty() && !home.empty()) {
        std::ifstream dirs(config + "/user-dirs.dirs", std::ios::binary);
        // A few lines; anything far larger is not such a file.
        std::string text(64 * 1024, '\0');
        dirs.read(text.data(), static_cast<std::streamsize>(text.size()));
        // gcount is 0 when the file could not be opened, so the text becomes empty, no assignment
        // is found and the home folder is returned.
        text.resize(static_cast<size_t>(dirs.gcount()));
        pictures = UserDirsFolder(text, "XDG_PICTURES_DIR", home);
    }
    return !pictures.empty() && IsFolder(pictures) ? pictures : home;
}

int OpenProgramFolder(const std::string& base, const std::string& what, std::string& folder, std::string& failure) {
    if (base.empty()) {
        failure = "no folder for " + what + ": the user has no home folder";
        return -1;
    }
    if (Status made = CreateFolderChain(base); !made) {
        failure = "cannot make the folder for " + what + ": " + made.message();
        return -1;
    }
    // Set before the later steps, so it may hold a path even when -1 is returned; callers must go
    // by the return value.
    folder = base + "/hinatamado";
    // An existing entry of any kind passes here; the open and the owner check below decide whether
    // it will do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return -1;
    }
    // O_NOFOLLOW covers only the last part of the path, so links inside `base` still work.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        failure = errno == ELOOP || errno == ENOTDIR ? folder + " is not a folder but a link or a file; it is left as it is"
                                                     : "cannot open the folder " + folder + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // Asking the descriptor rather than the path checks the very folder that was opened, even if
    // the name is changed meanwhile.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
        close(fd);
        failure = "the folder " + folder + " is not the user's own";
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

std::vector<std::string> ConfigDirs() {
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    std::vector<std::string> folders;
    // /etc/xdg stands in only for an unset or empty variable; one that holds nothing but relative
    // entries gives an empty list.
    const std::string list = value && *value ? value : "/etc/xdg";
    for (size_t start = 0, end; start <= list.size(); start = end + 1) {
        end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        // Empty and relative entries are skipped: "/a::b:/c" gives /a and /c.
        if (end > start && list[start] == '/') folders.push_back(list.substr(start, end - start));
    }
    return folders;
}

Status CreateFolderChain(const std::string& path) {
    if (path.empty()) return Status::Ok();
    // Searching from index 1 passes over the leading slash. For /a/b the rounds make /a, then the
    // whole path once no slash is left, because substr with npos takes everything.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string partial = path.substr(0, slash);
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0) {
            if (errno != EEXIST) return Status::Failure(ErrorText("cannot make the folder " + partial, errno));
            // A file there would only show later, as some deeper failure.
            if (!IsFolder(partial)) return Status::Failure(partial + " is not a folder");
        }
        if (slash == std::string::npos) break;
    }
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
