#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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

// What the open dialog's buffer holds: one path, or (after a multiple
// selection) the folder and then each file name, NUL-separated up to a
// double NUL; a name that is a full path already is taken as it is. The
// paths come as one text joined by "|"; a name that itself holds "|" cannot
// be told apart from two and is refused.
struct OpenFileSelection {
    std::string fileName;     // the paths joined by "|"
    std::string refusedName;  // the first name holding "|", "" when none
};
OpenFileSelection ParseOpenFileBuffer(std::string_view buffer);

}  // namespace hinatamado
