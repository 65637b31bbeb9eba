#pragma once
// Opening a picture file safely and decoding it at the size it is shown at,
// for the root window as for the window's preview and full-screen view.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform::freedesktop {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

enum class PictureFit {
    Cover,    // proportions kept, the whole target filled, the overflow cut evenly
    Stretch,  // exactly the target size, proportions not kept
    Clip,     // natural size, no larger than the target, from the top-left corner
};

// One output row of premultiplied 0xAARRGGBB pixels, rows handed over top to
// bottom; `width` is the same for every row. Rows may come on a thread of the
// decoder's own, one at a time and all before DecodePictureRows returns.
using PictureRow = std::function<void(int y, const uint32_t* pixels, int width)>;

// Where output rows y to y + count - 1 may be written in place, each right
// after the one before; nullptr when they may not. A decoder that writes
// rows there still hands each over through its PictureRow, on the same
// thread, with that same memory as its pixels.
using PicturePlace = std::function<uint32_t*(int y, int count)>;

// Learns the output size before the first row; "" to go on, otherwise why not.
using PictureStart = std::function<std::string(PictureSize output)>;

// Decodes the picture at `path` fitted to `target` (an empty target: the
// picture's own size) and hands it over row by row; no buffer of the whole
// picture exists when its decoder can scale while it decodes (JPEG, PNG not
// interlaced).
// Only ordinary files are opened; a file that is no JPEG, PNG, GIF, BMP,
// WebP, HEIC or AVIF, or whose header claims more pixels than any camera
// makes, is refused before any pixel buffer exists. A picture whose Exif
// Orientation says it is stored turned or mirrored comes out upright. On
// failure the status says what went wrong and of which kind it is: a missing
// file, no picture of these formats, too many pixels, else unreadable (a
// refusal of `begin` counts as unreadable).
// A file that is written, cut or replaced while it is read (a picture being
// copied into place) is read once more after a short pause: then `begin` is
// called again and the rows come again from the top, perhaps at another
// size. One that changes again is refused as damaged. What a reading handed
// over before it was found changed is the caller's to drop: only the rows
// of the reading that succeeds stand.
Status DecodePictureRows(const std::string& path, PictureSize target, PictureFit fit, const PictureStart& begin,
                         const PictureRow& row, const PicturePlace& place = nullptr);

// The sides of the picture at `path` as it is shown, after the turn its Exif
// Orientation says, read from its header alone (no pixel is decoded; a HEIC
// or AVIF through its reader in the window module); false when the file is
// no picture of these formats or its header cannot be read.
bool UprightPictureFileSize(const std::string& path, PictureSize& size);

// The formats whose reader decodes the whole picture before any row can be
// had (the window toolkit's readers).
enum class WholePictureFormat { Gif, Bmp, Heif };

class WholePicture {
public:
    virtual ~WholePicture() = default;
    // The size the header claims, read before any pixel buffer exists;
    // empty when the header cannot be read.
    virtual PictureSize Size() = 0;
    // Decodes the whole picture; "" or why not.
    virtual std::string Read() = 0;
    // The size of the picture Read decoded, which a reader may deliver
    // otherwise than its header claimed.
    virtual PictureSize Decoded() = 0;
    // Columns `left` to `left + width - 1` of row `y` of the decoded picture
    // as premultiplied 0xAARRGGBB into `pixels`, which holds `width` of them.
    virtual void Row(int y, int left, uint32_t* pixels, int width) = 0;
    // Why the last step failed.
    virtual std::string Error() = 0;
};

// The refusal of a picture whose reader decodes it at another size than it
// announced.
std::string DecodedAtAnotherSize(PictureSize announced, PictureSize decoded);

// A reader of `fd` (taken over, closed in every case) for `format`; nullptr
// with `error` set when this program has none at hand. Each program provides
// it with the window toolkit, linked in or loaded when first needed.
std::unique_ptr<WholePicture> OpenWholePicture(int fd, WholePictureFormat format, std::string& error);

}  // namespace hinatamado::platform::freedesktop
