#pragma once
// HEIC and AVIF, as phones save them, through Debian's libheif. The reader
// is part of the window module, so that libheif and its codecs load only for
// such a picture, never for the logon change of any other.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/freedesktop/pictures/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

// Whether the first bytes of a file (at least 12) are those of a HEIC or
// AVIF picture.
inline bool IsHeifHeader(const unsigned char* head, size_t size) {
    if (size < 12 || std::memcmp(head + 4, "ftyp", 4) != 0) return false;
    const std::string_view brand(reinterpret_cast<const char*>(head + 8), 4);
    for (std::string_view known : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis"})
        if (brand == known) return true;
    return false;
}

// A reader of the HEIC or AVIF picture in `fd` (taken over, closed in every
// case): the primary picture, turned as the file says; its size comes from
// the file's boxes before anything of that size exists.
std::unique_ptr<WholePicture> OpenHeifPicture(int fd);

}  // namespace hinatamado::platform::freedesktop
