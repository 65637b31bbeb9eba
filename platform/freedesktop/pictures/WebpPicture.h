#pragma once
// WebP through Debian's libwebp, for the root window as for the window.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/freedesktop/pictures/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

// Whether the first bytes of a file (at least 12) are those of a WebP.
bool IsWebpHeader(const unsigned char* head, size_t size);

// A reader of the WebP picture in `fd` (taken over, closed in every case);
// its size comes from the header before anything of that size exists.
// Animated WebP is refused with a reason.
std::unique_ptr<WholePicture> OpenWebpPicture(int fd);

}  // namespace hinatamado::platform::freedesktop
