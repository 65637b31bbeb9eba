#include "platform/win32/WindowClaim.h"

#include <cwchar>

#include "platform/win32/WideText.h"

// After the program's headers: the system's macros would rewrite the
// constants declared there.
#include <windows.h>

namespace hinatamado::platform::win32 {
namespace {

// How long a start waits for the window to answer, or to appear while its
// process is starting, or for that process to end while it is closing.
constexpr DWORD kAnswerTime = 10000;

// The claim of this process, held until it ends (the system releases the
// mutex then).
HANDLE heldMutex = nullptr;
std::wstring propertyName;

UINT RequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"hinatamado-bring-window-to-front");
    return message;
}

std::wstring FullPath(const std::string& file) {
    std::wstring wide = Wide(file);
    DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return wide;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (length == 0 || length >= full.size()) return wide;
    full.resize(length);
    return full;
}

struct Search {
    const wchar_t* property;
    HWND found;
};

BOOL CALLBACK FindMarked(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    if (!GetPropW(window, search->property)) return TRUE;
    search->found = window;
    return FALSE;
}

bool Owned(DWORD waited) { return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED; }

}  // namespace

WindowClaim ClaimAlbumManagerWindow(const std::string& settingsFile) {
    if (heldMutex) return WindowClaim::Claimed;
    const std::wstring path = FullPath(settingsFile);
    const std::wstring property = PathObjectName(L"hinatamado-window-", path);
    // Local\: this session's objects, which are this user's.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + property).c_str());
    if (!mutex) return WindowClaim::Claimed;  // nothing to tell by
    // Owning the mutex decides who shows the window, so two starts in the
    // same moment cannot both open one.
    const ULONGLONG deadline = GetTickCount64() + kAnswerTime;
    for (DWORD wait = 0;; wait = 100) {
        // While the window is not made yet, or is going, this waits for the
        // owner's end, which releases the mutex.
        if (Owned(WaitForSingleObject(mutex, wait))) {
            heldMutex = mutex;
            propertyName = property;
            return WindowClaim::Claimed;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        Search search{property.c_str(), nullptr};
        EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&search));
        if (!search.found) continue;
        // This start has the foreground right of a program the user just
        // started; the window's process needs it to take the foreground.
        DWORD process = 0;
        GetWindowThreadProcessId(search.found, &process);
        AllowSetForegroundWindow(process);
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(search.found, RequestMessage(), 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                static_cast<UINT>(deadline - now), &answer) &&
            answer == 1) {
            CloseHandle(mutex);
            return WindowClaim::HandedOver;
        }
    }
    CloseHandle(mutex);
    return WindowClaim::NoAnswer;
}

void PublishAlbumManagerWindow(intptr_t window) {
    if (heldMutex) SetPropW(reinterpret_cast<HWND>(window), propertyName.c_str(), reinterpret_cast<HANDLE>(1));
}

bool AnswerWindowRequest(intptr_t handle, unsigned message) {
    if (message != RequestMessage()) return false;
    HWND window = reinterpret_cast<HWND>(handle);
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    // A modal dialog open over the window is what the user has to answer.
    HWND front = GetLastActivePopup(window);
    SetForegroundWindow(front ? front : window);
    return true;
}

}  // namespace hinatamado::platform::win32
