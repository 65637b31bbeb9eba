#include <QByteArray>
#include <QImage>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/freedesktop/WallpaperRootPixmap.h"
#include "platform/freedesktop/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// Read as bytes, so a file name in any encoding opens.
QImage LoadPicture(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    QImage picture = QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return picture.copy();  // detached from the buffer that is about to go
}

// Scaled to cover the whole screen with its proportions kept; what overflows
// is cut off evenly on both sides.
std::vector<uint32_t> CoverScreen(const QImage& picture, int width, int height) {
    QImage scaled = picture.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    int left = (scaled.width() - width) / 2;
    int top = (scaled.height() - height) / 2;
    QImage screen = scaled.copy(left, top, width, height).convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> pixels;
    if (screen.width() != width || screen.height() != height) return pixels;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * width, screen.constScanLine(y),
                    static_cast<size_t>(width) * 4);
    return pixels;
}

}  // namespace

Status SetRootWindowWallpaper(const std::string& path) {
    QImage picture = LoadPicture(path);
    if (picture.isNull()) return Status::Failure(path + ": not a picture that can be loaded");
    std::string error = PutRootPixmap([&](int width, int height) { return CoverScreen(picture, width, height); });
    if (!error.empty()) return Status::Failure(error);
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
