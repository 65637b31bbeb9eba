/*
 * Hands the shared orientation parser a callback that fetches bytes at absolute offsets, so the
 * descriptor needs no seeking.
 */
#include "platform/freedesktop/pictures/ExifOrientation.h"

#include "platform/freedesktop/pictures/ReadAt.h"

namespace hinatamado::platform::freedesktop {

ExifOrientation OrientationOfPictureFile(int fd) {
    return OrientationOfPictureFile(
        [fd](uint64_t offset, uint8_t* into, size_t count) { return ReadAt(fd, offset, into, count); });
}

}  // namespace hinatamado::platform::freedesktop
