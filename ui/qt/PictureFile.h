#pragma once
#include <QFile>
#include <memory>
#include <string>

namespace hinatamado {

// The picture file named by `path`, the bytes of its name as the settings
// file holds them (so a name in another encoding still opens), open for
// reading; nullptr when it cannot be opened.
std::unique_ptr<QFile> OpenPictureFile(const std::string& path);

}  // namespace hinatamado
