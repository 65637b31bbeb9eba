#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/freedesktop/system/DescriptorWrite.h"
#include "platform/freedesktop/system/FileReading.h"
#include "platform/NativeFacilities.h"
#include "platform/freedesktop/system/PathText.h"
#include "platform/freedesktop/system/UserFolders.h"

namespace hinatamado::platform::freedesktop {

FileContent ReadFileAtMost(const std::string& path, uint64_t mostBytes) {
    FileContent content;
    const auto tooLarge = [&](int fd) {
        content.outcome = ReadOutcome::Unreadable;
        content.error = path + ": larger than " + std::to_string(mostBytes) + " bytes";
        content.bytes.clear();
        close(fd);
        return content;
    };
    // Without O_NONBLOCK a FIFO in the file's place would block here.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        content.outcome = errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
        content.error = ErrorText(path, errno);
        return content;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        content.outcome = ReadOutcome::Unreadable;
        content.error = path + ": not an ordinary file";
        close(fd);
        return content;
    }
    if (static_cast<uint64_t>(st.st_size) > mostBytes) return tooLarge(fd);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    content.bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            content.outcome = ReadOutcome::Unreadable;
            content.error = ErrorText(path, errno);
            content.bytes.clear();
            close(fd);
            return content;
        }
        if (n == 0) break;
        if (static_cast<uint64_t>(n) > mostBytes - content.bytes.size()) return tooLarge(fd);
        content.bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    content.outcome = ReadOutcome::Read;
    return content;
}

namespace {

// A path whose last part is a symbolic link is updated where the link points,
// so that the link survives the rename; a link to a file not made yet (a
// dotfile link set up before the first store) is followed too. The folder is
// made canonical so that every name of the same file finds the same lock.
std::string ResolveLastLink(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0) break;
        std::string next(target, static_cast<size_t>(length));
        current = next.front() == '/' ? next : ParentFolder(current) + "/" + next;
    }
    char buffer[PATH_MAX];
    std::string folder = ParentFolder(current);
    if (!realpath(folder.c_str(), buffer)) return current;
    std::string canonical = buffer;
    return (canonical == "/" ? "" : canonical) + "/" + FileNameOf(current);
}

// Names no user picks for a file of their own, beside the settings file.
std::string LockName(const std::string& name) { return "." + name + ".hinatamado-lock"; }
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".hinatamado-tmp-"; }

bool Flock(int fd, int operation) {
    while (flock(fd, operation) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Temporary files of stores that were killed before their rename. A live
// store holds a lock on its temporary until the rename, so only the ones no
// process holds any more are removed.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate.size() != prefix.size() + 6 || candidate.substr(0, prefix.size()) != prefix) continue;
        int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(dir), entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// A store that reaches the file-size limit gets an error from write and
// reports it, instead of the process being killed by the signal.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { signal(SIGXFSZ, SIG_IGN); });
}

class DescriptorLock final : public FileLock {
public:
    explicit DescriptorLock(int fd) : fd_(fd) {}
    ~DescriptorLock() override { close(fd_); }

private:
    int fd_;
};

class FreedesktopFiles final : public Files {
public:
    FileContent ReadWhole(const std::string& path) override { return ReadFileAtMost(path); }

    Status ReplaceAtomically(const std::string& requested, const std::string& bytes) override {
        std::string path = ResolveLastLink(requested);
        std::string folder = ParentFolder(path);
        // A file the user made read-only keeps its content, as a write in
        // place would fail on it.
        if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
            return Status::Failure(ErrorText(path, errno));
        IgnoreFileSizeSignal();
        RemoveLeftoverTemporaries(folder, FileNameOf(path));
        std::string temp = folder + "/" + TemporaryPrefix(FileNameOf(path)) + "XXXXXX";
        int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return Status::Failure(ErrorText(folder, errno));
        // Held until the rename, so that no other process's clean-up takes
        // this temporary away.
        Flock(fd, LOCK_EX);
        // Keep the permissions of the file being replaced; a new file gets
        // the usual ones.
        struct stat st {};
        mode_t mode;
        if (stat(path.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        fchmod(fd, mode);
        if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
            int error = errno;
            unlink(temp.c_str());
            close(fd);
            return Status::Failure(ErrorText(path, error));
        }
        if (rename(temp.c_str(), path.c_str()) != 0) {
            int error = errno;
            unlink(temp.c_str());
            close(fd);
            return Status::Failure(ErrorText(path, error));
        }
        close(fd);  // the content is on disk already
        int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        return Status::Ok();
    }

    // The lock lives beside the file it guards, so every process that can
    // write the file finds it, whatever session or environment it runs in.
    std::unique_ptr<FileLock> LockForUpdate(const std::string& path, Status& status) override {
        std::string resolved = ResolveLastLink(path);
        std::string lockPath = ParentFolder(resolved) + "/" + LockName(FileNameOf(resolved));
        int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // A lock made by another account of a shared folder still locks.
        if (fd < 0 && errno == EACCES) fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            status = Status::Failure(ErrorText(lockPath, errno));
            return nullptr;
        }
        if (!Flock(fd, LOCK_EX)) {
            status = Status::Failure(ErrorText(lockPath, errno));
            close(fd);
            return nullptr;
        }
        status = Status::Ok();
        return std::make_unique<DescriptorLock>(fd);
    }

    // The file holds the program's text as it is.
    std::string UnstorableTextProblem(const std::string&) override { return {}; }

    bool IsOrdinaryFile(const std::string& path) override {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        return FileNameOf(path).rfind('.', 0) != 0;  // dot files are the hidden ones
    }

    bool Exists(const std::string& path) override {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0;
    }

    bool IsWritableFolder(const std::string& path) override {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
    }

    Status CreateFolders(const std::string& path) override { return CreateFolderChain(path); }

    Status Remove(const std::string& path) override {
        if (unlink(path.c_str()) != 0) return Status::Failure(ErrorText(path, errno));
        return Status::Ok();
    }

    Status Rename(const std::string& from, const std::string& to) override {
        if (rename(from.c_str(), to.c_str()) != 0) return Status::Failure(ErrorText(to, errno));
        return Status::Ok();
    }
};

}  // namespace

}  // namespace hinatamado::platform::freedesktop

namespace hinatamado::platform {
std::unique_ptr<Files> CreateNativeFiles() { return std::make_unique<freedesktop::FreedesktopFiles>(); }
}  // namespace hinatamado::platform
