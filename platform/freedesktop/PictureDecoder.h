#pragma once
// Opening a picture file safely and decoding it at the size it is shown at,
// for the root window as for the window's preview and full-screen view.
#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>

namespace hinatamado::platform::freedesktop {

enum class PictureFit {
    Cover,    // proportions kept, the whole target filled, the overflow cut evenly
    Stretch,  // exactly the target size, proportions not kept
    Clip,     // natural size, no larger than the target, from the top-left corner
};

// One output row of premultiplied 0xAARRGGBB pixels, rows handed over top to
// bottom; `width` is the same for every row.
using PictureRow = std::function<void(int y, const uint32_t* pixels, int width)>;

// Learns the output size before the first row; "" to go on, otherwise why not.
using PictureStart = std::function<std::string(QSize output)>;

// Decodes the picture at `path` fitted to `target` and hands it over row by
// row; no buffer of the whole picture exists when its decoder can scale while
// it decodes (JPEG, PNG not interlaced).
// Only ordinary files are opened; a file that is no JPEG, PNG, GIF or BMP,
// or whose header claims more pixels than any camera makes, is refused
// before any pixel buffer exists. "" on success, otherwise what went wrong.
std::string DecodePictureRows(const std::string& path, QSize target, PictureFit fit,
                              const PictureStart& begin, const PictureRow& row);

// Whether `error` from the decoder is the refusal of a picture whose header
// claims more pixels than any camera makes (what a window tells the user
// about, unlike a file that simply is no picture).
bool ClaimsTooManyPixels(const std::string& error);

// The same into one image; a null image with `error` set on failure.
QImage DecodePicture(const std::string& path, QSize target, PictureFit fit, std::string& error);

}  // namespace hinatamado::platform::freedesktop
