#include "platform/freedesktop/pictures/ExifOrientation.h"

#include <unistd.h>

#include <cerrno>

namespace hinatamado::platform::freedesktop {

ExifOrientation OrientationOfPictureFile(int fd) {
    return OrientationOfPictureFile([fd](uint64_t offset, uint8_t* into, size_t count) -> size_t {
        size_t done = 0;
        while (done < count) {
            const ssize_t got = pread(fd, into + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    });
}

}  // namespace hinatamado::platform::freedesktop
