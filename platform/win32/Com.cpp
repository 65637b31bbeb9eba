#include "platform/win32/Com.h"


#include <cstdio>

#include "platform/win32/WideText.h"

#include <windows.h>
#include <objbase.h>

namespace hinatamado::platform::win32 {

void EnsureComApartment() {
    thread_local bool initialised = false;
    if (initialised) return;
    initialised = true;
    // Already initialised by someone else in another mode (RPC_E_CHANGED_MODE)
    // still lets the objects work; nothing to undo then.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

Status ComFailure(const char* what, long result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return Status::Failure(std::string(what) + ": " + ErrorText("", static_cast<unsigned long>(result)) + " (" + code + ")");
}

}  // namespace hinatamado::platform::win32
