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

// The shell's link object through its wide interface (the saved .lnk is the
// same as through the ANSI one, and any folder name fits), obtained and
// released within one use.
class Win32ShellLink final : public ShellLink {
public:
    Win32ShellLink(IShellLinkW* link, IPersistFile* file) : link_(link), file_(file) {}
    ~Win32ShellLink() override {
        file_->Release();
        link_->Release();
    }

    Status SetPath(const std::string& target) override { return Check("SetPath", link_->SetPath(Wide(target).c_str())); }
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
    Status Save(const std::string& file) override {
        std::wstring path = Wide(file);
        if (Status saved = Check("Save", file_->Save(path.c_str(), TRUE)); !saved) return saved;
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return Status::Failure(ErrorText(file, GetLastError()));
        BOOL flushed = FlushFileBuffers(handle);
        DWORD error = GetLastError();
        CloseHandle(handle);
        return flushed ? Status::Ok() : Status::Failure(ErrorText(file, error));
    }

private:
    static Status Check(const char* what, HRESULT result) {
        return SUCCEEDED(result) ? Status::Ok() : ComFailure(what, result);
    }
    IShellLinkW* link_;
    IPersistFile* file_;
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
