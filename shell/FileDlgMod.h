#pragma once
#include <cstdint>
#include <string>

#include "core/StringHelpers.h"

namespace hinatamado {

// Folder the folder browser opens with selected; set by every ShowDir.
extern std::string BrowseStartDir;

// The folder browser's callback: selects BrowseStartDir when the browser
// has initialised.
int32_t BrowseCallbackProc(intptr_t hwnd, uint32_t uMsg, intptr_t lParam, intptr_t lpData);

}  // namespace hinatamado
