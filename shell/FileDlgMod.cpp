/*
 * Holds the state shared by the file dialogs and the folder browser, the callback that preselects
 * the browser's start folder, and the parser for the open dialog's result.
 */
#include "shell/FileDlgMod.h"

#include <vector>

#include "platform/Platform.h"
#include "platform/SystemConventions.h"

namespace hinatamado {

std::string BrowseStartDir;
bool FileDialogFolderChosen = false;

int32_t BrowseCallbackProc(intptr_t hwnd, uint32_t uMsg, intptr_t, intptr_t) {
    // The wParam of -1, being nonzero, marks the last argument as a path string.
    if (uMsg == platform::BFFM_INITIALIZED)
        platform::Current().dialogs().SendMessageA(hwnd, platform::BFFM_SETSELECTIONA, -1,
                                                   reinterpret_cast<intptr_t>(BrowseStartDir.c_str()));
    return 0;
}

std::vector<std::string> ParseOpenFileBuffer(std::string_view buffer) {
    constexpr std::string_view nul("\0", 1);
    std::string_view text = buffer.substr(0, buffer.find(std::string_view("\0\0", 2)));
    std::vector<std::string> parts = SplitAll(text, nul);
    // One part is a complete path. "C:\pics", "a.jpg", "b.jpg" become "C:\pics\a.jpg" and
    // "C:\pics\b.jpg".
    if (parts.size() <= 1) return parts;
    std::string folder = AddBackslash(parts.front());
    std::vector<std::string> paths;
    // A name typed as a full path stands for itself, whatever folder the
    // dialog was showing.
    for (size_t i = 1; i < parts.size(); ++i)
        paths.push_back(platform::IsFullPath(parts[i]) ? parts[i] : folder + parts[i]);
    return paths;
}

}  // namespace hinatamado
