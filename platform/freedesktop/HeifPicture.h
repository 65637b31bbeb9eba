#pragma once
// HEIC and AVIF, as phones save them, through Debian's libheif.
#include <cstddef>
#include <memory>

#include "platform/freedesktop/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

// Whether the first bytes of a file (at least 12) are those of a HEIC or
// AVIF picture.
bool IsHeifHeader(const unsigned char* head, size_t size);

// A reader of the HEIC or AVIF picture in `fd` (taken over, closed in every
// case): the primary picture, turned as the file says; its size comes from
// the file's boxes before anything of that size exists.
std::unique_ptr<WholePicture> OpenHeifPicture(int fd);

}  // namespace hinatamado::platform::freedesktop
