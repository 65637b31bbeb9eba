#include <string_view>

#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"

// After the program's headers: the system's macros (MB_OK, AD_APPLY_ALL,
// CSIDL_STARTUP) would rewrite the constants declared there.
#include <windows.h>

namespace hinatamado::platform::win32 {
namespace {

// A file that begins with this mark is UTF-8 and stays so; any other is in
// the ANSI code page, as the system's profile functions read it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Temporary files of a store are named "<name>.hinatamado-tmp-<unique>" in
// the file's folder: a name no user picks, and one store's only.
constexpr const wchar_t* kTemporaryMark = L".hinatamado-tmp-";

std::wstring ParentFolder(const std::wstring& path) {
    size_t last = path.find_last_of(L"\\/");
    if (last == std::wstring::npos) return L".";
    if (last == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, last);
}

std::wstring WithSeparator(const std::wstring& folder) {
    return !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/') ? folder : folder + L"\\";
}

class HandleLock final : public FileLock {
public:
    explicit HandleLock(HANDLE handle) : handle_(handle) {}
    ~HandleLock() override {
        OVERLAPPED at{};
        UnlockFileEx(handle_, 0, 1, 0, &at);
        CloseHandle(handle_);
    }

private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

std::wstring FileNameOf(const std::wstring& path) {
    size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

// Temporaries of stores of this file that were killed before their move.
// A live store keeps its temporary open without sharing, so deleting that
// one fails and only leftovers go.
void RemoveLeftoverTemporaries(const std::wstring& folder, const std::wstring& name) {
    WIN32_FIND_DATAW found;
    std::wstring pattern = WithSeparator(folder) + name + kTemporaryMark + L"*";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileW((WithSeparator(folder) + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

class Win32Files final : public Files {
public:
    FileContent ReadWhole(const std::string& path) override {
        FileContent content;
        HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            content.outcome = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadOutcome::Missing
                                                                                             : ReadOutcome::Unreadable;
            content.error = ErrorText(path, error);
            return content;
        }
        std::string bytes;
        char buffer[1 << 16];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
                content.outcome = ReadOutcome::Unreadable;
                content.error = ErrorText(path, GetLastError());
                CloseHandle(file);
                return content;
            }
            if (got == 0) break;
            bytes.append(buffer, got);
        }
        CloseHandle(file);
        content.outcome = ReadOutcome::Read;
        content.bytes = bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? std::move(bytes) : FromAnsi(bytes);
        return content;
    }

    Status ReplaceAtomically(const std::string& path, const std::string& text) override {
        std::string bytes;
        if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
            bytes = text;
        } else if (Status converted = ToAnsi(text, bytes); !converted) {
            return converted;
        }
        std::wstring target = Wide(path);
        DWORD attributes = GetFileAttributesW(target.c_str());
        // A file the user made read-only keeps its content, as a write in
        // place would fail on it.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return Status::Failure(ErrorText(path, ERROR_ACCESS_DENIED));
        std::wstring folder = ParentFolder(target);
        RemoveLeftoverTemporaries(folder, FileNameOf(target));
        const std::wstring temporaryPath = WithSeparator(folder) + FileNameOf(target) + kTemporaryMark +
                                           std::to_wstring(GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(GetTickCount64());
        HANDLE file = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return Status::Failure(ErrorText(Utf8(folder), GetLastError()));
        if (!WriteAll(file, bytes) || !FlushFileBuffers(file)) {
            DWORD error = GetLastError();
            CloseHandle(file);
            DeleteFileW(temporaryPath.c_str());
            return Status::Failure(ErrorText(path, error));
        }
        CloseHandle(file);
        if (!MoveFileExW(temporaryPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DWORD error = GetLastError();
            DeleteFileW(temporaryPath.c_str());
            return Status::Failure(ErrorText(path, error));
        }
        return Status::Ok();
    }

    // A lock file beside the settings file, held with LockFileEx: every
    // instance that stores the same file meets the same lock, whatever
    // session it runs in.
    std::unique_ptr<FileLock> LockForUpdate(const std::string& path, Status& status) override {
        std::wstring lockPath = Wide(path) + L".lock";
        HANDLE file = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            status = Status::Failure(ErrorText(Utf8(lockPath), GetLastError()));
            return nullptr;
        }
        OVERLAPPED at{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
            status = Status::Failure(ErrorText(Utf8(lockPath), GetLastError()));
            CloseHandle(file);
            return nullptr;
        }
        status = Status::Ok();
        return std::make_unique<HandleLock>(file);
    }

    // The file is in the ANSI code page: text with a character it has no
    // place for would be stored with "?" instead, so it is refused.
    std::string UnstorableTextProblem(const std::string& text) override {
        std::string ansi;
        Status converted = ToAnsi(text, ansi);
        return converted ? std::string() : converted.message();
    }

    bool IsOrdinaryFile(const std::string& path) override {
        DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_DEVICE));
    }

    bool Exists(const std::string& path) override {
        return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Tried for real: the attributes of a folder say nothing about whether
    // this user may create files in it.
    bool IsWritableFolder(const std::string& path) override {
        std::wstring folder = Wide(path);
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        std::wstring probe = WithSeparator(folder) + L"hinatamado-probe-" + std::to_wstring(GetCurrentProcessId());
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
        CloseHandle(file);
        return true;
    }

    Status CreateFolders(const std::string& path) override {
        std::wstring folder = Wide(path);
        while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
        if (folder.empty() || (folder.size() == 2 && folder[1] == L':')) return Status::Ok();
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Status::Ok();
            return Status::Failure(ErrorText(path, ERROR_ALREADY_EXISTS));
        }
        std::wstring parent = ParentFolder(folder);
        if (parent != folder && parent != L".") {
            if (Status made = CreateFolders(Utf8(parent)); !made) return made;
        }
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return Status::Failure(ErrorText(path, GetLastError()));
        return Status::Ok();
    }

    Status Remove(const std::string& path) override {
        if (!DeleteFileW(Wide(path).c_str())) return Status::Failure(ErrorText(path, GetLastError()));
        return Status::Ok();
    }

    Status Rename(const std::string& from, const std::string& to) override {
        if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Status::Failure(ErrorText(to, GetLastError()));
        return Status::Ok();
    }
};

}  // namespace
}  // namespace hinatamado::platform::win32

namespace hinatamado::platform {
std::unique_ptr<Files> CreateNativeFiles() { return std::make_unique<win32::Win32Files>(); }
}  // namespace hinatamado::platform
