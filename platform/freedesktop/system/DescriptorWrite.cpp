/*
 * Repeats write until the whole string is out or an error stops it.
 */
#include "platform/freedesktop/system/DescriptorWrite.h"

#include <unistd.h>

#include <cerrno>

namespace hinatamado::platform::freedesktop {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 3 of 10 bytes, the next write offers 7.
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace hinatamado::platform::freedesktop
