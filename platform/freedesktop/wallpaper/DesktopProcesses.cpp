/*
 * Finds processes of the current user through /proc and reads what identifies them. The desktop
 * search narrows the numeric entries by owner, program name, --desktop argument and display, and
 * returns the first that passes. The identity lookup gives one pid's name and start time, which
 * together tell it from a later process that was given the same number. A process that ends midway
 * shows up as missing or empty data and is passed over.
 */
#include "platform/freedesktop/wallpaper/DesktopProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace hinatamado::platform::freedesktop {
namespace {

// A process may end while it is looked at; its files then read as empty
// (a stream would throw from inside its buffer on the failed read).
std::string ReadProcFile(const std::string& path) {
    std::string bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file; on an error the bytes read so far are kept.
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return bytes;
}

bool OwnedByUs(const std::string& folder) {
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && st.st_uid == getuid();
}

std::vector<std::string> Arguments(const std::string& folder) {
    std::vector<std::string> argv;
    std::string bytes = ReadProcFile(folder + "/cmdline");
    // Each argument ends in a zero byte, so the last one adds no empty entry after it, while an
    // empty argument in the middle is kept. A process without a command line gives an empty list.
    for (size_t start = 0, end; start < bytes.size(); start = end + 1) {
        end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        argv.push_back(bytes.substr(start, end - start));
    }
    return argv;
}

// A desktop of another session of the same user (another display) does not
// take this session's wallpaper.
bool OnOurDisplay(const std::string& folder) {
    std::string environ = ReadProcFile(folder + "/environ");
    // Both variables must agree, and unset counts the same as empty. If environ cannot be read,
    // the process therefore matches only when this one has neither variable set.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        std::string ours = std::getenv(name) ? std::getenv(name) : "";
        std::string prefix = std::string(name) + "=";
        std::string theirs;
        for (size_t start = 0, end; start < environ.size(); start = end + 1) {
            end = environ.find('\0', start);
            if (end == std::string::npos) end = environ.size();
            // Comparing at the start of an entry keeps DISPLAY= from matching inside
            // WAYLAND_DISPLAY=.
            if (environ.compare(start, prefix.size(), prefix) == 0)
                theirs = environ.substr(start + prefix.size(), end - start - prefix.size());
        }
        if (theirs != ours) return false;
    }
    return true;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<RunningDesktop> FindRunningDesktop(const std::string& program) {
    DIR* proc = opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<RunningDesktop> found;
    while (dirent* entry = readdir(proc)) {
        std::string name = entry->d_name;
        // Only all-digit names are processes, which also lets std::stol below parse the name.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string folder = "/proc/" + name;
        if (!OwnedByUs(folder)) continue;
        std::vector<std::string> argv = Arguments(folder);
        if (argv.empty() || BaseName(argv[0]) != program) continue;
        bool desktop = false;
        std::string profile;
        // The last profile argument wins. "--profile=" is 10 characters, so --profile=work gives
        // work; the two-word form steps over its value, so that a value is not read as an option.
        for (size_t i = 1; i < argv.size(); ++i) {
            const std::string& a = argv[i];
            if (a == "--desktop") desktop = true;
            else if (a.rfind("--profile=", 0) == 0) profile = a.substr(10);
            else if ((a == "--profile" || a == "-p") && i + 1 < argv.size()) profile = argv[++i];
        }
        if (!desktop || !OnOurDisplay(folder)) continue;
        // The profile stays empty when no argument named one.
        found = RunningDesktop{static_cast<pid_t>(std::stol(name)), profile};
        break;
    }
    closedir(proc);
    return found;
}

std::optional<ProcessIdentity> IdentityOfOwnProcess(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::string folder = "/proc/" + std::to_string(pid);
    if (!OwnedByUs(folder)) return std::nullopt;
    // "pid (name) state ppid ...": the name may hold blanks and
    // parentheses, so the fields are counted from its last ")".
    std::string stat = ReadProcFile(folder + "/stat");
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    ProcessIdentity identity;
    identity.name = stat.substr(open + 1, close - open - 1);
    std::string field;
    // Skips the parenthesis and the blank after it, landing on field 3, the state. In "7 (a b) S
    // 1" the last parenthesis is at 6, so reading starts at 8, the S.
    size_t at = close + 2;
    // Field 22 of the whole line is the 20th after the name.
    for (int index = 3; at <= stat.size(); ++index) {
        // `at` never passes the end of the text here, as the loop condition checks it, so find and
        // substr stay in range on a short line.
        size_t end = stat.find(' ', at);
        if (end == std::string::npos) end = stat.size();
        if (index == 22) {
            identity.startTime = stat.substr(at, end - at);
            break;
        }
        at = end + 1;
    }
    // A line that ends before field 22 leaves the start time empty, and a name alone does not
    // identify a process.
    if (identity.startTime.empty()) return std::nullopt;
    return identity;
}

}  // namespace hinatamado::platform::freedesktop
