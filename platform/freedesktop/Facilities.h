#pragma once
// The Linux desktop facilities, one factory each; NativePlatform.cpp puts
// them together.
#include <memory>

#include "platform/Platform.h"

namespace hinatamado::platform::freedesktop {

std::unique_ptr<Process> CreateProcess();
std::unique_ptr<Files> CreateFiles();
std::unique_ptr<Desktop> CreateDesktop();
std::unique_ptr<Shell> CreateShell();
std::unique_ptr<Dialogs> CreateDialogs();

}  // namespace hinatamado::platform::freedesktop
