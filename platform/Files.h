#pragma once
#include <memory>
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform {

enum class ReadOutcome { Read, Missing, Unreadable };

struct FileContent {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::string bytes;
    std::string error;  // the system's description when Unreadable
};

// Held while a file is being updated; released on destruction.
class FileLock {
public:
    virtual ~FileLock() = default;
};

// Files hold text as UTF-8 on the program's side. Where the system keeps
// such files in its ANSI code page (Windows), ReadWhole converts from it and
// ReplaceAtomically to it, failing on a character the code page cannot hold
// rather than storing a stand-in; a file that begins with a UTF-8 byte order
// mark stays UTF-8.
class Files {
public:
    virtual ~Files() = default;
    virtual FileContent ReadWhole(const std::string& path) = 0;
    // Writes a temporary file in the same folder, flushes it to disk and
    // renames it over `path`, so readers see either the old or the new file.
    // A symbolic link in the place of `path` stays and its target is written.
    // Called under LockForUpdate of `path`; it also clears away temporary
    // files that stores killed before their rename left behind. A write that
    // runs into a limit (disk full, file-size limit) is a failure.
    virtual Status ReplaceAtomically(const std::string& path, const std::string& bytes) = 0;
    // Advisory lock of the file itself (kept beside it), taken by every
    // process that updates the file, whatever its session or environment.
    // Blocks until the lock is held.
    virtual std::unique_ptr<FileLock> LockForUpdate(const std::string& path, Status& status) = 0;
    // An ordinary file: folders and hidden files do not count.
    // Why `text` cannot be stored in the settings file on this system, ""
    // when it can (the file may be in an encoding that lacks characters).
    virtual std::string UnstorableTextProblem(const std::string& text) = 0;
    virtual bool IsOrdinaryFile(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual bool IsWritableFolder(const std::string& path) = 0;
    virtual Status CreateFolders(const std::string& path) = 0;
    virtual Status Remove(const std::string& path) = 0;
    virtual Status Rename(const std::string& from, const std::string& to) = 0;
};

}  // namespace hinatamado::platform
