#pragma once
// Answers the modal dialogs and boxes of the test's own thread from inside
// their message loops.
#include <deque>
#include <functional>

#include <windows.h>

namespace hinatamado {

// Steps played one at a time by a thread timer, each on the window that is
// modal when its turn comes (the newest enabled dialog of this thread), so
// a step that opens a box leaves the next step to answer it.
class ModalScript {
public:
    using Step = std::function<void(HWND)>;
    ModalScript& Then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Runs `action`, which opens the modal windows, while the steps play;
    // false when some step never found its window.
    bool Run(const std::function<void()>& action) {
        current_ = this;
        const UINT_PTR timer = SetTimer(nullptr, 0, 150, Tick);
        action();
        KillTimer(nullptr, timer);
        current_ = nullptr;
        return steps_.empty();
    }
    static HWND ModalWindow() {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM result) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (IsWindowVisible(window) && IsWindowEnabled(window) && lstrcmpW(name, L"#32770") == 0 &&
                    GetWindow(window, GW_OWNER)) {
                    *reinterpret_cast<HWND*>(result) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalScript* script = current_;
        if (!script || script->steps_.empty()) return;
        HWND window = ModalWindow();
        if (!window || window == script->last_) return;
        Step step = std::move(script->steps_.front());
        script->steps_.pop_front();
        script->last_ = window;
        step(window);
        // The same dialog may take the next step once this one is done.
        script->last_ = nullptr;
    }
    std::deque<Step> steps_;
    HWND last_ = nullptr;
    static inline ModalScript* current_ = nullptr;
};

}  // namespace hinatamado
