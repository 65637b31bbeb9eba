#include "shell/FileDlgMod.h"

#include "platform/Platform.h"

namespace hinatamado {

std::string BrowseStartDir;

int32_t BrowseCallbackProc(intptr_t hwnd, uint32_t uMsg, intptr_t, intptr_t) {
    if (uMsg == platform::BFFM_INITIALIZED)
        platform::Current().dialogs().SendMessageA(hwnd, platform::BFFM_SETSELECTIONA, -1,
                                                   reinterpret_cast<intptr_t>(BrowseStartDir.c_str()));
    return 0;
}

}  // namespace hinatamado
