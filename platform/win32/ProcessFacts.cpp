#include <cstdint>

#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"

// After the program's headers: the system's macros (MB_OK, AD_APPLY_ALL,
// CSIDL_STARTUP) would rewrite the constants declared there.
#include <windows.h>
#include <shlobj.h>

namespace hinatamado::platform::win32 {
namespace {

// The running module's full path; the wide form holds any folder name.
std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

class Win32Process final : public Process {
public:
    std::string ExecutableFolder() override {
        std::wstring path = ModulePath();
        size_t last = LastSeparator(path);
        if (last == std::wstring::npos) return {};
        // A drive's root keeps its backslash ("C:\").
        if (last == 2 && path[1] == L':') return Utf8(path.substr(0, 3));
        return Utf8(path.substr(0, last));
    }

    std::string ExecutableBaseName() override {
        std::wstring path = ModulePath();
        size_t last = LastSeparator(path);
        std::wstring name = last == std::wstring::npos ? path : path.substr(last + 1);
        size_t dot = name.find_last_of(L'.');
        if (dot != std::wstring::npos && dot > 0) name.resize(dot);
        return Utf8(name);
    }

    bool RegisterInstance() override {
        if (instance_) return earlier_;
        // One named object per executable file: its full path, upper-cased as
        // the file system compares names, hashed because object names cannot
        // hold backslashes. Held until the process ends.
        wchar_t name[64];
        swprintf(name, 64, L"Local\\hinatamado-%016llx", static_cast<unsigned long long>(NameKey(ModulePath())));
        instance_ = CreateMutexW(nullptr, FALSE, name);
        earlier_ = instance_ && GetLastError() == ERROR_ALREADY_EXISTS;
        return earlier_;
    }

    LocalTime Now() override {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wDayOfWeek};
    }

    std::string UserConfigFolder() override {
        wchar_t* folder = nullptr;
        std::string path;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder)))
            path = Utf8(folder);
        CoTaskMemFree(folder);
        return path;
    }

private:
    HANDLE instance_ = nullptr;
    bool earlier_ = false;
};

}  // namespace
}  // namespace hinatamado::platform::win32

namespace hinatamado::platform {
std::unique_ptr<Process> CreateNativeProcess() { return std::make_unique<win32::Win32Process>(); }
}  // namespace hinatamado::platform
