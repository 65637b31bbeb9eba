#pragma once
// WebP through Debian's libwebp, for the root window as for the window.
#include <memory>
#include <string>

#include "platform/freedesktop/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

// A reader of the WebP picture in `fd` (taken over, closed in every case);
// its size comes from the header before anything of that size exists.
// Animated WebP is refused with a reason.
std::unique_ptr<WholePicture> OpenWebpPicture(int fd);

}  // namespace hinatamado::platform::freedesktop
