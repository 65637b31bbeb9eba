// The window lives in the window module, loaded here and only here.
#include "app/WindowEntry.h"

#include <iostream>

#include "platform/freedesktop/module/WindowModule.h"

namespace hinatamado {

int OpenAlbumManagerWindow(int argc, char** argv) {
    std::string error;
    const platform::freedesktop::WindowModule* module = platform::freedesktop::LoadWindowModule(error);
    if (!module) {
        std::cerr << "hinatamado: the window cannot be shown: " << error << std::endl;
        return 1;
    }
    return module->runAlbumManager(argc, argv);
}

}  // namespace hinatamado
