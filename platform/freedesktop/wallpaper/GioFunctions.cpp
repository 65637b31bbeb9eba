#include "platform/freedesktop/wallpaper/GioFunctions.h"

#include <dlfcn.h>

#include <string>

namespace hinatamado::platform::freedesktop {
namespace {

// By its soname, found by the system's loader in the system's folders only
// (the program runs with no run path to them); libgobject and libglib come
// with it.
constexpr const char* kGioLibrary = "libgio-2.0.so.0";

struct LoadedGio {
    GioFunctions functions;
    std::string error;
};

LoadedGio Load() {
    LoadedGio loaded;
    void* handle = dlopen(kGioLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        loaded.error = reason ? reason : kGioLibrary;
        return loaded;
    }
    // The symbols are looked up in GIO and the libraries it needs, so GLib's
    // are those of the copy GIO was linked with.
#define HINATAMADO_GIO_RESOLVE(name)                                                             \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));          \
    if (!loaded.functions.name) {                                                               \
        loaded.error = std::string(kGioLibrary) + " has no " #name;                             \
        return loaded;                                                                          \
    }
    HINATAMADO_GIO_FUNCTIONS(HINATAMADO_GIO_RESOLVE)
#undef HINATAMADO_GIO_RESOLVE
    return loaded;
}

}  // namespace

const GioFunctions* OpenGio(Status& status) {
    static const LoadedGio loaded = Load();
    if (!loaded.error.empty()) {
        status = Status::Failure("GIO is not available: " + loaded.error);
        return nullptr;
    }
    status = Status::Ok();
    return &loaded.functions;
}

}  // namespace hinatamado::platform::freedesktop
