#pragma once
// Turning a decoded picture upright as its Exif Orientation says, between the
// decoder and whoever takes its rows.
#include "platform/freedesktop/pictures/ExifOrientation.h"
#include "platform/freedesktop/pictures/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

// Decodes the picture as stored: fitted to `target` with `fit`, rows to `row`.
using StoredPictureDecode =
    std::function<std::string(PictureSize target, PictureFit fit, const PictureStart& begin, const PictureRow& row)>;

// The upright picture fitted to `target` as `fit` says, its rows handed over
// top to bottom. For a picture stored upright this is `decode` itself;
// otherwise the stored picture is decoded fitted to the turned target and
// kept at the output size (no larger), then handed over turned.
std::string DecodeUpright(ExifOrientation orientation, PictureSize target, PictureFit fit, const PictureStart& begin,
                          const PictureRow& row, const StoredPictureDecode& decode);

}  // namespace hinatamado::platform::freedesktop
