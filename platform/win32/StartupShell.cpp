#include <optional>
#include <utility>

#include "platform/NativeFacilities.h"
#include "platform/win32/Com.h"
#include "platform/win32/WideText.h"

// After the program's headers: the system's macros (MB_OK, AD_APPLY_ALL,
// CSIDL_STARTUP) would rewrite the constants declared there.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace hinatamado::platform::win32 {
namespace {

// The target as a second link object loads it from the file.
std::wstring StoredTarget(const std::wstring& file) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return {};
    std::wstring target(32768, L'\0');
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        if (FAILED(persist->Load(file.c_str(), STGM_READ)) ||
            FAILED(link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_RAWPATH)))
            target[0] = L'\0';
        persist->Release();
    } else {
        target[0] = L'\0';
    }
    link->Release();
    target.resize(wcslen(target.c_str()));
    return target;
}

// The file a path names, as its volume and its number there; nothing for a
// path that names none.
std::optional<std::pair<DWORD, ULONGLONG>> FileIdentity(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    BOOL known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return std::pair{information.dwVolumeSerialNumber,
                     static_cast<ULONGLONG>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

// Whether the link kept its target: the same name (without case, as the file
// system compares names), or another name of the same file, as a shell that
// resolves the link may store.
bool KeptTarget(const std::wstring& stored, const std::wstring& target) {
    if (CompareStringOrdinal(stored.c_str(), static_cast<int>(stored.size()), target.c_str(),
                             static_cast<int>(target.size()), TRUE) == CSTR_EQUAL)
        return true;
    std::optional<std::pair<DWORD, ULONGLONG>> file = stored.empty() ? std::nullopt : FileIdentity(stored);
    return file && file == FileIdentity(target);
}

// The shell's link object through its wide interface, so that every name
// reaches the shell as it is; obtained and released within one use.
class Win32ShellLink final : public ShellLink {
public:
    Win32ShellLink(IShellLinkW* link, IPersistFile* file) : link_(link), file_(file) {}
    ~Win32ShellLink() override {
        file_->Release();
        link_->Release();
    }

    Status SetPath(const std::string& target) override {
        target_ = Wide(target);
        return Check("SetPath", link_->SetPath(target_.c_str()));
    }
    Status SetWorkingDirectory(const std::string& folder) override {
        return Check("SetWorkingDirectory", link_->SetWorkingDirectory(Wide(folder).c_str()));
    }
    Status SetArguments(const std::string& arguments) override {
        return Check("SetArguments", link_->SetArguments(Wide(arguments).c_str()));
    }
    Status SetIconLocation(const std::string& iconPath, int32_t iconIndex) override {
        return Check("SetIconLocation", link_->SetIconLocation(Wide(iconPath).c_str(), iconIndex));
    }
    Status SetHotkey(uint16_t hotKey) override { return Check("SetHotkey", link_->SetHotkey(hotKey)); }
    Status SetShowCmd(int32_t showCommand) override { return Check("SetShowCmd", link_->SetShowCmd(showCommand)); }
    // The shell shows a link by its file name.
    Status SetDisplayName(const std::string&) override { return Status::Ok(); }
    // SLR_NO_UI: an unattended check must never wait for someone to answer
    // a search window.
    Status Resolve(uint32_t flags) override {
        return Check("Resolve", link_->Resolve(nullptr, flags | SLR_NO_UI | (1000u << 16)));
    }
    // A shell may keep the target in the file in the ANSI code page only
    // (Wine's does, whatever interface wrote it): a folder name the code page
    // lacks comes back as "?" and the link starts nothing at the next logon.
    // So the saved file is read back; when it lost the target, the target's
    // short form, which the code page holds, is written instead, and a link
    // that holds neither is a failure rather than a silent dead shortcut.
    Status Save(const std::string& file) override {
        std::wstring path = Wide(file);
        if (Status saved = SaveAndFlush(path, file); !saved) return saved;
        if (target_.empty() || KeptTarget(StoredTarget(path), target_)) return Status::Ok();
        std::wstring shortTarget = ShortPathForm(target_);
        if (!shortTarget.empty() && shortTarget != target_ && ToAnsi(Utf8(shortTarget))) {
            if (Status set = Check("SetPath", link_->SetPath(shortTarget.c_str())); !set) return set;
            if (Status saved = SaveAndFlush(path, file); !saved) return saved;
            if (KeptTarget(StoredTarget(path), shortTarget)) return Status::Ok();
        }
        return Status::Failure("ショートカットにプログラムのパスを保存できません (コードページ " + std::to_string(GetACP()) +
                               "): " + Utf8(target_));
    }

private:
    static Status Check(const char* what, HRESULT result) {
        return SUCCEEDED(result) ? Status::Ok() : ComFailure(what, result);
    }
    Status SaveAndFlush(const std::wstring& path, const std::string& file) {
        if (Status saved = Check("Save", file_->Save(path.c_str(), TRUE)); !saved) return saved;
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return Status::Failure(ErrorText(file, GetLastError()));
        BOOL flushed = FlushFileBuffers(handle);
        DWORD error = GetLastError();
        CloseHandle(handle);
        return flushed ? Status::Ok() : Status::Failure(ErrorText(file, error));
    }

    IShellLinkW* link_;
    IPersistFile* file_;
    std::wstring target_;
};

std::wstring FolderOf(const std::wstring& path) {
    size_t last = path.find_last_of(L"\\/");
    if (last == std::wstring::npos) return L".";
    if (last == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, last);
}

class Win32Shell final : public Shell {
public:
    std::string SpecialFolderPath(int32_t csidl) override {
        LPITEMIDLIST list = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return {};
        wchar_t buffer[MAX_PATH] = {};
        BOOL found = SHGetPathFromIDListW(list, buffer);
        CoTaskMemFree(list);
        if (!found || !buffer[0]) return {};
        if (csidl == CSIDL_STARTUP) CreateDirectoryW(buffer, nullptr);  // a fresh profile may not have it yet
        return Utf8(buffer);
    }

    std::unique_ptr<ShellLink> CreateShellLink(Status& status) override {
        EnsureComApartment();
        IShellLinkW* link = nullptr;
        HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                          reinterpret_cast<void**>(&link));
        if (FAILED(result)) {
            status = ComFailure("CoCreateInstance(ShellLink)", result);
            return nullptr;
        }
        IPersistFile* file = nullptr;
        result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        if (FAILED(result)) {
            link->Release();
            status = ComFailure("QueryInterface(IPersistFile)", result);
            return nullptr;
        }
        status = Status::Ok();
        return std::make_unique<Win32ShellLink>(link, file);
    }

    bool LinkStarts(const std::string& linkPath, const std::string& program) override {
        EnsureComApartment();
        const std::wstring target = StoredTarget(Wide(linkPath));
        return !target.empty() && KeptTarget(target, Wide(program));
    }

    std::string CreateStagingFile(const std::string& destination, Status& status) override {
        std::wstring folder = FolderOf(Wide(destination));
        wchar_t name[MAX_PATH + 16];
        if (folder.size() >= MAX_PATH - 14 || !GetTempFileNameW(folder.c_str(), L"lnk", 0, name)) {
            status = Status::Failure(ErrorText(Utf8(folder), GetLastError()));
            return {};
        }
        status = Status::Ok();
        return Utf8(name);
    }
};

}  // namespace
}  // namespace hinatamado::platform::win32

namespace hinatamado::platform {
std::unique_ptr<Shell> CreateNativeShell() { return std::make_unique<win32::Win32Shell>(); }
}  // namespace hinatamado::platform
