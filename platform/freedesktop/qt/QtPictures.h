#pragma once
// A picture decoded for a window: the decoder's rows in one Qt image.
#include <QImage>
#include <QSize>
#include <string>

#include "platform/freedesktop/pictures/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

// The picture at `path` fitted to `target` (an empty target: its own size,
// up to what a window can sensibly show); a null image with `failure` set
// on failure.
QImage DecodePicture(const std::string& path, QSize target, PictureFit fit, Status& failure);

}  // namespace hinatamado::platform::freedesktop
