// The end-to-end tests' second process under Wine: it writes settings files
// with the system's own profile functions, reads back what the program left
// (wallpaper, shortcut), answers the program's boxes, and runs SaveState.
// Arguments and output are UTF-8 whatever the code page.
#include <cstdio>
#include <string>
#include <vector>

#include "WineSupport.h"
#include "platform/win32/WideText.h"
#include "core/SettingsFile.h"
#include "shell/StartupRegistration.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

using hinatamado::platform::win32::Utf8;
using hinatamado::platform::win32::Wide;

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "probe: %s\n", text.c_str());
    return 1;
}

int ProfileWrite(const std::vector<std::string>& a) {
    if (a.size() != 4) return Fail("profile-write FILE SECTION KEY VALUE");
    return hinatamado::testing::ProfileWrite(a[1], a[2], a[3], a[0]) ? 0 : Fail("WritePrivateProfileStringA failed");
}

int Wallpaper() {
    wchar_t path[MAX_PATH] = {};
    if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0)) return Fail("SPI_GETDESKWALLPAPER failed");
    Print(Utf8(path));
    return 0;
}

int SetWallpaper(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("set-wallpaper PATH");
    std::wstring path = Wide(a[0]);
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDWININICHANGE) ? 0 : Fail("failed");
}

// The shortcut as the shell loads it through its wide interface (the ANSI
// one would show "?" for what the code page lacks), and the show command as
// stored in the file's header (the loaded one says 1 for 0).
int Link(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("link FILE");
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return Fail("no shell link object");
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (!file || FAILED(file->Load(Wide(a[0]).c_str(), STGM_READ))) return Fail("cannot load " + a[0]);
    wchar_t text[1024] = {};
    link->GetPath(text, 1024, nullptr, SLGP_RAWPATH);
    Print("target=" + Utf8(text));
    text[0] = 0;
    link->GetArguments(text, 1024);
    Print("arguments=" + Utf8(text));
    text[0] = 0;
    link->GetWorkingDirectory(text, 1024);
    Print("working=" + Utf8(text));
    WORD hotKey = 1;
    link->GetHotkey(&hotKey);
    Print("hotkey=" + std::to_string(hotKey));
    file->Release();
    link->Release();
    std::string bytes = hinatamado::testing::ReadFileBytes(a[0]);
    if (bytes.size() < 0x40) return Fail("short link file");
    uint32_t show = 0;
    for (int i = 3; i >= 0; --i) show = show << 8 | static_cast<unsigned char>(bytes[0x3C + i]);
    Print("show=" + std::to_string(show));
    return 0;
}

// Opens a file the way the shell starts the Startup folder's items; when the
// shell hands back the process it started, waits for it and ends with its
// exit code.
int Open(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("open FILE");
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring file = Wide(a[0]);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return Fail("cannot open " + a[0] + ": error " + std::to_string(GetLastError()));
    // A link started through its shell extension leaves no handle to wait for.
    if (!info.hProcess) return 0;
    WaitForSingleObject(info.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

// The long form of a path (a short one spelt out), as the file system has it.
int LongPath(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("long-path PATH");
    wchar_t path[32768] = {};
    if (!GetLongPathNameW(Wide(a[0]).c_str(), path, 32768)) return Fail("no such path " + a[0]);
    Print(Utf8(path));
    return 0;
}

// The pixel sizes of a program's first icon group, the one the shell shows.
int IconSizes(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("icon-sizes EXE");
    HMODULE module = LoadLibraryExW(Wide(a[0]).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return Fail("cannot load " + a[0]);
    LPWSTR first = nullptr;
    EnumResourceNamesW(
        module, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<LPWSTR*>(found) = name;  // a number, or a name that lives with the module
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    HRSRC resource = first ? FindResourceW(module, first, RT_GROUP_ICON) : nullptr;
    const auto* bytes = resource ? static_cast<const unsigned char*>(LockResource(LoadResource(module, resource))) : nullptr;
    if (!bytes) return Fail("no icon group in " + a[0]);
    // The group's header (reserved, type, count) and a 14-byte entry per
    // image, whose first byte is the width (0 for 256).
    const unsigned count = bytes[4] | bytes[5] << 8;
    std::string sizes;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned width = bytes[6 + 14 * i];
        sizes += (sizes.empty() ? "" : " ") + std::to_string(width ? width : 256);
    }
    Print(sizes);
    FreeLibrary(module);
    return 0;
}

int CodePage() {
    Print(std::to_string(GetACP()));
    return 0;
}

int StartupFolder() {
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_STARTUP, TRUE)) return Fail("no Startup folder");
    Print(Utf8(path));
    return 0;
}

// SaveState as the window runs it on closing, with this executable as the
// program.
int SaveState(const std::vector<std::string>& a) {
    if (a.size() != 2) return Fail("save-state INDEX 0|1");
    hinatamado::testing::NativePlatformInstalled platform;
    hinatamado::IniFile = hinatamado::LocateSettingsFile();
    hinatamado::SaveState(static_cast<int16_t>(std::stoi(a[0])), a[1] == "1");
    return 0;
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && search->title == title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for a visible window of that title and presses one of its buttons.
int Answer(const std::vector<std::string>& a) {
    if (a.size() < 2) return Fail("answer TITLE BUTTON_ID|none|close [LOG]");
    Search search{Wide(a[0])};
    for (int tries = 0; tries < 300 && !search.found; ++tries) {
        EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(100);
    }
    if (!search.found) return Fail("no window titled " + a[0]);
    if (a[1] == "none") return 0;  // only waited for it
    std::wstring texts;
    EnumChildWindows(
        search.found,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t name[32] = {}, text[512] = {};
            GetClassNameW(child, name, 32);
            GetWindowTextW(child, text, 512);
            if (lstrcmpiW(name, L"Static") == 0 && text[0]) *reinterpret_cast<std::wstring*>(data) += text;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    Print("text=" + Utf8(texts));
    // The question is part of the sequence the recording object logs.
    if (a.size() > 2) {
        std::wstring log = Wide(a[2]);
        HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) {
            WriteFile(file, "question\n", 9, &written, nullptr);
            CloseHandle(file);
        }
    }
    // "close": the close box, for a window without a button that ends it.
    if (a[1] == "close") {
        PostMessageW(search.found, WM_CLOSE, 0, 0);
        return 0;
    }
    int button = std::stoi(a[1]);
    PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(search.found, button)));
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    if (args.empty()) return Fail("command?");
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "profile-write") return ProfileWrite(args);
    if (command == "wallpaper") return Wallpaper();
    if (command == "set-wallpaper") return SetWallpaper(args);
    if (command == "link") return Link(args);
    if (command == "open") return Open(args);
    if (command == "code-page") return CodePage();
    if (command == "icon-sizes") return IconSizes(args);
    if (command == "long-path") return LongPath(args);
    if (command == "startup-folder") return StartupFolder();
    if (command == "save-state") return SaveState(args);
    if (command == "answer") return Answer(args);
    return Fail("unknown command " + command);
}
