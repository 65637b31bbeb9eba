#pragma once
// The window module: the part of the program that links the window toolkit
// (its windows and the facilities of QtFacilities.h), in a file of its own
// that is loaded only when one of them is first needed, so that the
// unattended change starts without the toolkit's libraries. The module
// uses the program's own code (behaviour, core, platform) from the
// program's library, libhinatamado-common.so, as the executable does.
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/freedesktop/pictures/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

struct WindowModule {
    int (*runAlbumManager)(int argc, char** argv);
    std::unique_ptr<Dialogs> (*createDialogs)();
    std::unique_ptr<Preferences> (*createPreferences)();
    std::unique_ptr<WholePicture> (*openPicture)(int fd, WholePictureFormat format, std::string& error);
};

// The module's file, looked for beside the program's library (the build
// folder, or lib/hinatamado once installed), and loaded only when no one but
// root and the user running the program can change it.
inline constexpr const char* kWindowModuleFile = "hinatamado-window.so";

// The module, loaded on the first call; nullptr with `error` set when it
// cannot be loaded.
const WindowModule* LoadWindowModule(std::string& error);

}  // namespace hinatamado::platform::freedesktop

// What the module exports, and the one name the loader looks up.
extern "C" const hinatamado::platform::freedesktop::WindowModule* hinatamado_window_module();
