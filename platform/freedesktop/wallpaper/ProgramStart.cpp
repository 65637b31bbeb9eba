#include "platform/freedesktop/wallpaper/ProgramStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace hinatamado::platform::freedesktop {
namespace {

// The C library's own search without PATH (confstr's _CS_PATH), so that
// both lookups agree; never the current folder.
constexpr const char* kDefaultPath = "/bin:/usr/bin";

// What the child does before its exec, gathered until the start; the first
// step that fails is the failure.
class SpawnPlan {
public:
    SpawnPlan() {
        error_ = posix_spawn_file_actions_init(&actions_);
        if (error_ == 0 && (error_ = posix_spawnattr_init(&attributes_)) != 0)
            posix_spawn_file_actions_destroy(&actions_);
        made_ = error_ == 0;
    }
    ~SpawnPlan() {
        if (!made_) return;
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    void OpenNull(int fd, int flags) {
        if (error_ == 0) error_ = posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0);
    }
    // Also where `from` is `to` already: the copy then only loses its
    // close-on-exec flag.
    void Copy(int from, int to) {
        if (error_ == 0) error_ = posix_spawn_file_actions_adddup2(&actions_, from, to);
    }
    // Nothing this process holds open (its X connection, a lock, a file
    // being written) is the program's business, nor may it outlive us there.
    void CloseAllButStandard() {
        if (error_ == 0) error_ = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    void OwnSession() {
        if (error_ == 0) error_ = posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID);
    }
    int Start(const std::vector<std::string>& argv, pid_t& pid) {
        if (error_ != 0) return error_;
        std::vector<char*> arguments;
        for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
        arguments.push_back(nullptr);
        // A name with a "/" is run as it is, any other looked up in PATH.
        return posix_spawnp(&pid, arguments[0], &actions_, &attributes_, arguments.data(), environ);
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    bool made_ = false;
    int error_ = 0;
};

void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

int StartProgram(const std::vector<std::string>& argv, ChildOutput output, bool ownSession, StartedProgram& started) {
    if (argv.empty()) return EINVAL;
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (output == ChildOutput::Pipes && (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)) {
        int error = errno;
        for (int* fd : {&out[0], &out[1], &err[0], &err[1]}) CloseIfOpen(*fd);
        return error;
    }
    SpawnPlan plan;
    plan.OpenNull(STDIN_FILENO, O_RDONLY);
    if (output == ChildOutput::Pipes) {
        // In this order no write end is replaced before it is copied, even
        // where this process runs with a standard descriptor closed and a
        // pipe took its number: the output's is 1 or above, the errors' 3 or
        // above.
        plan.Copy(out[1], STDOUT_FILENO);
        plan.Copy(err[1], STDERR_FILENO);
    } else {
        plan.OpenNull(STDOUT_FILENO, O_WRONLY);
        plan.Copy(STDOUT_FILENO, STDERR_FILENO);
    }
    plan.CloseAllButStandard();
    if (ownSession) plan.OwnSession();
    pid_t pid = -1;
    int error = plan.Start(argv, pid);
    CloseIfOpen(out[1]);
    CloseIfOpen(err[1]);
    if (error != 0) {
        CloseIfOpen(out[0]);
        CloseIfOpen(err[0]);
        return error;
    }
    started = {pid, out[0], err[0]};
    return 0;
}

std::string FindProgramInPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    const std::string path = variable ? variable : kDefaultPath;
    for (size_t start = 0;;) {
        size_t end = path.find(':', start);
        std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

}  // namespace hinatamado::platform::freedesktop
