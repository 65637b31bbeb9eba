// The toolkit facilities of the program and of the tests: taken from the
// window module when first needed.
#include "platform/freedesktop/module/WindowModule.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/NativeFacilities.h"
#include "platform/freedesktop/system/TrustedFile.h"

namespace hinatamado::platform::freedesktop {
namespace {

struct Loaded {
    const WindowModule* module = nullptr;
    std::string error;
};

std::atomic<bool> moduleLoaded{false};

// The folder of the program's library, the one this code runs from: the
// dynamic loader found it through the executable's run path (the build
// folder, or lib/hinatamado of the prefix the program was installed under),
// so the module is looked for where its library is. "" when the loader
// named it by a relative path (an empty or relative folder in the
// environment's library path, the current folder's).
std::string LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&LoadWindowModule), &info) == 0 || !info.dli_fname ||
        info.dli_fname[0] != '/')
        return {};
    std::string folder = info.dli_fname;
    folder.resize(std::max<size_t>(folder.rfind('/'), 1));
    return folder;
}

// The module beside the program's library, only when the file and every
// folder above it can be changed by no one but root and the user running
// the program. Never by bare name, which would search the environment's
// folders, the current one among them.
void* OpenModule(std::string& error) {
    const std::string folder = LibraryFolder();
    if (folder.empty()) {
        error = std::string(kWindowModuleFile) + " is not loaded: the program's library was found in a relative folder";
        return nullptr;
    }
    const std::string file = folder + "/" + kWindowModuleFile;
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        error = std::string(kWindowModuleFile) + " is not in the program's folder (" + folder + ")";
        return nullptr;
    }
    std::string resolved;
    Status trusted = CheckTrustedFile(file, resolved);
    if (!trusted) {
        error = file + " is not loaded: " + trusted.message();
        return nullptr;
    }
    void* handle = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) error = dlerror();
    return handle;
}

Loaded& TheModule() {
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        // The module stays loaded for the life of the process: the toolkit
        // it brings cannot be unloaded.
        void* handle = OpenModule(loaded.error);
        if (!handle) return;
        using Entry = const WindowModule* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, "hinatamado_window_module"));
        if (!entry || !entry()) {
            loaded.error = std::string(kWindowModuleFile) + ": not the window module of this program";
            return;
        }
        loaded.module = entry();
        moduleLoaded = true;
    });
    return loaded;
}

// Said once on standard error: a window facility asked for without its module.
void ReportMissing(const std::string& error) {
    static std::once_flag once;
    std::call_once(once, [&] { std::fprintf(stderr, "hinatamado: the window module cannot be loaded: %s\n", error.c_str()); });
}

// The module's dialogs, created on the first call that needs one. Without
// the module every dialog fails as the system's own do when they cannot be
// shown: 0, false, nothing.
class ModuleDialogs final : public Dialogs {
public:
    int MessageBox(intptr_t owner, const std::string& text, const std::string& caption, uint32_t style) override {
        Dialogs* d = Target();
        return d ? d->MessageBox(owner, text, caption, style) : 0;
    }
    bool InputBox(intptr_t owner, const std::string& prompt, const std::string& title, std::string& text) override {
        Dialogs* d = Target();
        return d && d->InputBox(owner, prompt, title, text);
    }
    void SetBusyPointer(bool busy) override {
        // Without the module there is no window to show a pointer over.
        if (moduleLoaded)
            if (Dialogs* d = Target()) d->SetBusyPointer(busy);
    }
    bool GetOpenFileNameA(OpenFileName& ofn) override {
        Dialogs* d = Target();
        return d && d->GetOpenFileNameA(ofn);
    }
    bool GetSaveFileNameA(OpenFileName& ofn) override {
        Dialogs* d = Target();
        return d && d->GetSaveFileNameA(ofn);
    }
    std::unique_ptr<ItemIdList> SHBrowseForFolder(const BrowseInfo& bi) override {
        Dialogs* d = Target();
        return d ? d->SHBrowseForFolder(bi) : nullptr;
    }
    bool SHGetPathFromIDList(const ItemIdList& item, std::string& buffer) override {
        Dialogs* d = Target();
        return d && d->SHGetPathFromIDList(item, buffer);
    }
    intptr_t SendMessageA(intptr_t hwnd, uint32_t msg, intptr_t wParam, intptr_t lParam) override {
        Dialogs* d = Target();
        return d ? d->SendMessageA(hwnd, msg, wParam, lParam) : 0;
    }

private:
    Dialogs* Target() {
        if (!dialogs_) {
            std::string error;
            const WindowModule* module = LoadWindowModule(error);
            if (!module) {
                ReportMissing(error);
                return nullptr;
            }
            dialogs_ = module->createDialogs();
        }
        return dialogs_.get();
    }

    std::unique_ptr<Dialogs> dialogs_;
};

class ModulePreferences final : public Preferences {
public:
    std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                           const std::string& fallback) override {
        std::string error;
        Preferences* p = Target(error);
        return p ? p->GetSetting(application, section, key, fallback) : fallback;
    }
    Status SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& value) override {
        std::string error;
        Preferences* p = Target(error);
        if (!p) return Status::Failure("the window module cannot be loaded: " + error);
        return p->SaveSetting(application, section, key, value);
    }

private:
    Preferences* Target(std::string& error) {
        if (!preferences_) {
            const WindowModule* module = LoadWindowModule(error);
            if (!module) return nullptr;
            preferences_ = module->createPreferences();
        }
        return preferences_.get();
    }

    std::unique_ptr<Preferences> preferences_;
};

}  // namespace

const WindowModule* LoadWindowModule(std::string& error) {
    const Loaded& loaded = TheModule();
    if (!loaded.module) error = loaded.error;
    return loaded.module;
}

std::unique_ptr<WholePicture> OpenWholePicture(int fd, WholePictureFormat format, std::string& error) {
    const WindowModule* module = LoadWindowModule(error);
    if (!module) {
        close(fd);
        error = "no reader for this picture: " + error;
        return nullptr;
    }
    return module->openPicture(fd, format, error);
}

}  // namespace hinatamado::platform::freedesktop

namespace hinatamado::platform {
std::unique_ptr<Dialogs> CreateNativeDialogs() { return std::make_unique<freedesktop::ModuleDialogs>(); }
std::unique_ptr<Preferences> CreateNativePreferences() { return std::make_unique<freedesktop::ModulePreferences>(); }
}  // namespace hinatamado::platform
