#include "ui/qt/PictureFile.h"

#include <cstdio>

namespace hinatamado {

std::unique_ptr<QFile> OpenPictureFile(const std::string& path) {
    if (path.empty()) return nullptr;
    // The C library takes the name's bytes as they are; Qt would decode them
    // first and lose any that are not UTF-8.
    std::FILE* handle = std::fopen(path.c_str(), "rb");
    if (!handle) return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        std::fclose(handle);
        return nullptr;
    }
    return file;
}

}  // namespace hinatamado
