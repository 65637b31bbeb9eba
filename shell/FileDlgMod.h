#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringHelpers.h"

namespace hinatamado {

// Folder the folder browser opens with selected; set by every ShowDir.
extern std::string BrowseStartDir;

// Whether a file dialog has confirmed a choice that made its folder the
// process's current one; until then the first dialog may start elsewhere.
extern bool FileDialogFolderChosen;

// The folder browser's callback: selects BrowseStartDir when the browser
// has initialised.
int32_t BrowseCallbackProc(intptr_t hwnd, uint32_t uMsg, intptr_t lParam, intptr_t lpData);

// The paths the open dialog's buffer holds: one path, or (after a multiple
// selection) the folder and then each file name, NUL-separated up to a
// double NUL; a name that is a full path already is taken as it is.
std::vector<std::string> ParseOpenFileBuffer(std::string_view buffer);

}  // namespace hinatamado
