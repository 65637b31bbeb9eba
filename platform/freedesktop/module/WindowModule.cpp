// The toolkit facilities of the program itself: taken from the window module
// when first needed.
#include "platform/freedesktop/module/WindowModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/NativeFacilities.h"
#include "platform/freedesktop/system/TrustedFile.h"

namespace hinatamado::platform::freedesktop {
namespace {

struct Loaded {
    const WindowModule* module = nullptr;
    std::string error;
};

std::atomic<bool> moduleLoaded{false};

// The run path the executable was linked with, read from the executable
// itself: the loader's own list also holds the folders the environment adds.
std::string ExecutableRunPath() {
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    auto readAt = [fd](void* into, size_t size, off_t at) {
        return at >= 0 && pread(fd, into, size, at) == static_cast<ssize_t>(size);
    };
    std::string runPath;
    ElfW(Ehdr) header{};
    const unsigned char nativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (readAt(&header, sizeof header, 0) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
        header.e_ident[EI_CLASS] == nativeClass && header.e_phentsize == sizeof(ElfW(Phdr))) {
        std::vector<ElfW(Phdr)> segments(header.e_phnum);
        if (readAt(segments.data(), segments.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(header.e_phoff))) {
            // The string table is named by its address once loaded; the file
            // offset is that of the segment holding it.
            auto offsetOf = [&segments](ElfW(Addr) address) -> off_t {
                for (const ElfW(Phdr)& s : segments)
                    if (s.p_type == PT_LOAD && address >= s.p_vaddr && address - s.p_vaddr < s.p_filesz)
                        return static_cast<off_t>(address - s.p_vaddr + s.p_offset);
                return -1;
            };
            for (const ElfW(Phdr)& s : segments) {
                if (s.p_type != PT_DYNAMIC) continue;
                std::vector<ElfW(Dyn)> entries(s.p_filesz / sizeof(ElfW(Dyn)));
                if (!readAt(entries.data(), entries.size() * sizeof(ElfW(Dyn)), static_cast<off_t>(s.p_offset))) break;
                ElfW(Addr) table = 0;
                size_t tableSize = 0, entry = SIZE_MAX;
                for (const ElfW(Dyn)& d : entries) {
                    if (d.d_tag == DT_NULL) break;
                    if (d.d_tag == DT_STRTAB) table = d.d_un.d_ptr;
                    if (d.d_tag == DT_STRSZ) tableSize = d.d_un.d_val;
                    if (d.d_tag == DT_RUNPATH || (d.d_tag == DT_RPATH && entry == SIZE_MAX)) entry = d.d_un.d_val;
                }
                off_t at = offsetOf(table);
                if (entry < tableSize && at >= 0) {
                    runPath.resize(tableSize - entry);
                    if (!readAt(runPath.data(), runPath.size(), at + static_cast<off_t>(entry))) runPath.clear();
                    runPath.resize(std::strlen(runPath.c_str()));
                }
                break;
            }
        }
    }
    close(fd);
    return runPath;
}

// `folder` with "$ORIGIN" filled in; "" when it holds another of the
// loader's tokens or the origin is not known.
std::string WithOrigin(const std::string& folder, const std::string& origin) {
    std::string expanded;
    for (size_t at = 0; at < folder.size();) {
        if (folder[at] != '$') {
            expanded += folder[at++];
            continue;
        }
        const size_t length = folder.compare(at, 9, "${ORIGIN}") == 0 ? 9 : folder.compare(at, 7, "$ORIGIN") == 0 ? 7 : 0;
        if (length == 0 || origin.empty()) return {};
        expanded += origin;
        at += length;
    }
    return expanded;
}

// The folders of that run path, "$ORIGIN" being the folder of the
// executable's real path: the build folder, or lib/hinatamado of the
// installed prefix. Never a relative one (the current folder's).
std::vector<std::string> RunPathFolders() {
    const std::string runPath = ExecutableRunPath();
    std::vector<std::string> folders;
    std::string origin;
    if (char* real = realpath("/proc/self/exe", nullptr)) {
        origin = real;
        std::free(real);
        origin.resize(std::max<size_t>(origin.rfind('/'), 1));
    }
    size_t start = 0;
    while (start <= runPath.size()) {
        size_t end = std::min(runPath.find(':', start), runPath.size());
        std::string folder = runPath.substr(start, end - start);
        start = end + 1;
        std::string expanded = WithOrigin(folder, origin);
        if (expanded.empty() || expanded[0] != '/') continue;
        folders.push_back(expanded);
    }
    return folders;
}

// The module from the first of those folders that holds it, only when the
// file and every folder above it can be changed by no one but root and the
// user running the program: a copy of the program elsewhere must not run a
// file that someone else could put beside it. Never by bare name, which
// would search the environment's folders, the current one among them.
void* OpenModule(std::string& error) {
    std::vector<std::string> folders = RunPathFolders();
    std::string refused;
    for (const std::string& folder : folders) {
        const std::string file = folder + "/" + kWindowModuleFile;
        struct stat st {};
        if (stat(file.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) continue;
        std::string resolved;
        Status trusted = CheckTrustedFile(file, resolved);
        if (!trusted) {
            if (refused.empty()) refused = file + " is not loaded: " + trusted.message();
            continue;
        }
        if (void* handle = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        if (refused.empty()) refused = dlerror();
    }
    if (!refused.empty()) {
        error = refused;
    } else {
        error = std::string(kWindowModuleFile) + " is in none of the program's folders (";
        for (size_t i = 0; i < folders.size(); ++i) error += (i ? ":" : "") + folders[i];
        error += ")";
    }
    return nullptr;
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
