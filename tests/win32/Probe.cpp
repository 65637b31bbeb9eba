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
#include "platform/NativeFacilities.h"
#include "shell/StartupRegistration.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <mstask.h>
#include <oleauto.h>
#include <taskschd.h>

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

// How many visible top-level windows have that title.
int Count(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("count TITLE");
    struct Counting {
        std::wstring title;
        int count = 0;
    } counting{Wide(a[0])};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* counting = reinterpret_cast<Counting*>(data);
            wchar_t title[256] = {};
            GetWindowTextW(window, title, 256);
            if (IsWindowVisible(window) && counting->title == title) ++counting->count;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counting));
    Print(std::to_string(counting.count));
    return 0;
}

// Minimises the visible window of that title, as the task bar would.
int Minimise(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("minimise TITLE");
    Search search{Wide(a[0])};
    EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return Fail("no window titled " + a[0]);
    ShowWindow(search.found, SW_MINIMIZE);
    for (int tries = 0; tries < 50 && !IsIconic(search.found); ++tries) Sleep(100);
    return IsIconic(search.found) ? 0 : Fail("the window did not minimise");
}

// Whether the visible window of that title is minimised.
int Iconic(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("iconic TITLE");
    Search search{Wide(a[0])};
    EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return Fail("no window titled " + a[0]);
    Print(IsIconic(search.found) ? "1" : "0");
    return 0;
}

std::string ForegroundTitle() {
    wchar_t title[256] = {};
    GetWindowTextW(GetForegroundWindow(), title, 256);
    return Utf8(title);
}

// Puts a window of its own in the foreground, runs PROGRAM without arguments
// as the user would start it, and tells how it ended and which window is in
// the foreground a moment later.
int StartOver(const std::vector<std::string>& a) {
    if (a.size() != 1) return Fail("start-over PROGRAM");
    HWND own = CreateWindowExW(0, L"STATIC", L"probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(own);
    auto pump = [] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    };
    for (int tries = 0; tries < 50 && GetForegroundWindow() != own; ++tries) {
        pump();
        Sleep(100);
    }
    if (GetForegroundWindow() != own) return Fail("the probe's window never came to the foreground");
    std::wstring commandLine = L"\"" + Wide(a[0]) + L"\"";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return Fail("cannot start " + a[0]);
    for (int waited = 0; WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT; ++waited) {
        pump();
        if (waited > 300) return Fail("the program did not end");
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int tries = 0; tries < 50 && GetForegroundWindow() == own; ++tries) {
        pump();
        Sleep(100);
    }
    Print("exit=" + std::to_string(code));
    Print("foreground=" + ForegroundTitle());
    DestroyWindow(own);
    return 0;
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

// The program's timed runs as the Task Scheduler keeps them: 2.0 tasks of
// the root folder with a trigger, then 1.0 work items, those named like the
// program's, one block of lines each.
void PrintTask(const char* scheduler, const std::wstring& name, const std::wstring& program,
               const std::wstring& arguments, const std::wstring& folder, const std::wstring& start) {
    Print(std::string("scheduler=") + scheduler);
    Print("name=" + Utf8(name));
    Print("program=" + Utf8(program));
    Print("arguments=" + Utf8(arguments));
    Print("working=" + Utf8(folder));
    Print("start=" + Utf8(start));
}

bool IsFollowTask(const std::wstring& name) { return name.rfind(L"hinatamado-follow-", 0) == 0; }

std::wstring Taken(BSTR text) {
    std::wstring value = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return value;
}

void PrintServiceTasks() {
    ITaskService* service = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void**>(&service))))
        return;
    VARIANT none;
    VariantInit(&none);
    ITaskFolder* root = nullptr;
    IRegisteredTaskCollection* tasks = nullptr;
    BSTR rootName = SysAllocString(L"\\");
    LONG count = 0;
    if (SUCCEEDED(service->Connect(none, none, none, none)) && SUCCEEDED(service->GetFolder(rootName, &root)) &&
        SUCCEEDED(root->GetTasks(TASK_ENUM_HIDDEN, &tasks)) && SUCCEEDED(tasks->get_Count(&count))) {
        for (LONG i = 1; i <= count; ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            IRegisteredTask* task = nullptr;
            ITaskDefinition* definition = nullptr;
            ITriggerCollection* triggers = nullptr;
            IActionCollection* actions = nullptr;
            ITrigger* trigger = nullptr;
            IAction* action = nullptr;
            IExecAction* exec = nullptr;
            BSTR name = nullptr, start = nullptr, path = nullptr, arguments = nullptr, folder = nullptr;
            LONG triggerCount = 0;
            if (SUCCEEDED(tasks->get_Item(index, &task)) && SUCCEEDED(task->get_Name(&name)) &&
                IsFollowTask(name) && SUCCEEDED(task->get_Definition(&definition)) &&
                SUCCEEDED(definition->get_Triggers(&triggers)) && SUCCEEDED(triggers->get_Count(&triggerCount)) &&
                triggerCount > 0 && SUCCEEDED(triggers->get_Item(1, &trigger)) &&
                SUCCEEDED(trigger->get_StartBoundary(&start)) && SUCCEEDED(definition->get_Actions(&actions)) &&
                SUCCEEDED(actions->get_Item(1, &action)) &&
                SUCCEEDED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(&exec)))) {
                exec->get_Path(&path);
                exec->get_Arguments(&arguments);
                exec->get_WorkingDirectory(&folder);
                PrintTask("2.0", std::wstring(name), Taken(path), Taken(arguments), Taken(folder), Taken(start));
            }
            SysFreeString(name);
            for (IUnknown* held : std::initializer_list<IUnknown*>{exec, action, trigger, actions, triggers, definition, task})
                if (held) held->Release();
        }
    }
    SysFreeString(rootName);
    if (tasks) tasks->Release();
    if (root) root->Release();
    service->Release();
}

void PrintSchedulerTasks() {
    ITaskScheduler* scheduler = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                reinterpret_cast<void**>(&scheduler))))
        return;
    IEnumWorkItems* items = nullptr;
    if (SUCCEEDED(scheduler->Enum(&items))) {
        LPWSTR* names = nullptr;
        ULONG fetched = 0;
        while (items->Next(1, &names, &fetched) == S_OK && fetched == 1) {
            std::wstring name = names[0];
            CoTaskMemFree(names[0]);
            CoTaskMemFree(names);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, L".job") == 0) name.resize(name.size() - 4);
            ITask* task = nullptr;
            if (!IsFollowTask(name) ||
                FAILED(scheduler->Activate(name.c_str(), IID_ITask, reinterpret_cast<IUnknown**>(&task))))
                continue;
            LPWSTR program = nullptr, arguments = nullptr, folder = nullptr;
            task->GetApplicationName(&program);
            task->GetParameters(&arguments);
            task->GetWorkingDirectory(&folder);
            ITaskTrigger* trigger = nullptr;
            TASK_TRIGGER once {};
            once.cbTriggerSize = sizeof once;
            wchar_t start[40] = L"none";
            if (SUCCEEDED(task->GetTrigger(0, &trigger)) && SUCCEEDED(trigger->GetTrigger(&once)))
                swprintf(start, 40, L"%04u-%02u-%02u %02u:%02u%ls", once.wBeginYear, once.wBeginMonth, once.wBeginDay,
                         once.wStartHour, once.wStartMinute, once.TriggerType == TASK_TIME_TRIGGER_ONCE ? L" once" : L"");
            PrintTask("1.0", name, program ? program : L"", arguments ? arguments : L"", folder ? folder : L"", start);
            for (LPWSTR text : {program, arguments, folder}) CoTaskMemFree(text);
            if (trigger) trigger->Release();
            task->Release();
        }
        items->Release();
    }
    scheduler->Release();
}

// Starts PROGRAM with COMMAND_LINE as its whole command line, as Wine's Task
// Scheduler 1.0 starts a work item (its parameters only), and waits for it:
// its exit code, or a failure when it does not end by itself.
int RunAsTask(const std::vector<std::string>& a) {
    if (a.size() != 2) return Fail("run-as-task PROGRAM COMMAND_LINE");
    std::wstring program = Wide(a[0]), line = Wide(a[1]);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return Fail("CreateProcessW failed");
    DWORD waited = WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 1;
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (waited != WAIT_OBJECT_0) return Fail("the program did not end by itself");
    return static_cast<int>(code);
}

int FollowTasks() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    PrintServiceTasks();
    PrintSchedulerTasks();
    return 0;
}

// The desktop's picture for each monitor as the program makes it: its
// monitors, then the pictures given as monitor index and path set and
// applied, one line for each outcome.
int PicturePerMonitor(const std::vector<std::string>& a) {
    if (a.size() % 2) return Fail("desktop-wallpaper [INDEX PICTURE]...");
    hinatamado::Status status;
    auto wallpaper = hinatamado::platform::CreateNativeDesktop()->CreateDesktopWallpaper(status);
    if (!wallpaper) {
        Print("none: " + status.message());
        return 0;
    }
    uint32_t count = 0;
    wallpaper->GetMonitorDevicePathCount(count);
    std::vector<std::string> ids(count);
    for (uint32_t i = 0; i < count; ++i) {
        hinatamado::platform::MonitorRect rect;
        wallpaper->GetMonitorDevicePathAt(i, ids[i]);
        wallpaper->GetMonitorRECT(ids[i], rect);
        Print("monitor " + ids[i] + " " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
              std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
    if (a.empty()) return 0;
    for (size_t i = 0; i < a.size(); i += 2) {
        const size_t index = std::stoul(a[i]);
        hinatamado::Status set = wallpaper->SetWallpaper(index < ids.size() ? ids[index] : a[i], a[i + 1]);
        if (!set) Print("refused: " + set.message());
    }
    hinatamado::Status applied = wallpaper->Apply();
    Print(applied ? "applied" : "failed: " + applied.message());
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
    if (command == "count") return Count(args);
    if (command == "start-over") return StartOver(args);
    if (command == "minimise") return Minimise(args);
    if (command == "iconic") return Iconic(args);
    if (command == "follow-tasks") return FollowTasks();
    if (command == "run-as-task") return RunAsTask(args);
    if (command == "desktop-wallpaper") return PicturePerMonitor(args);
    return Fail("unknown command " + command);
}
