#pragma once
// Reading a picture file at an offset, without moving the descriptor's own
// position: its header, its Exif data and its whole bytes are each read so.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace hinatamado::platform::freedesktop {

// Up to `count` bytes from `offset` into `into`, going on after interrupted
// and partial reads; how many there were (fewer at the file's end or on an
// error).
inline size_t ReadAt(int fd, uint64_t offset, void* into, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, static_cast<char*>(into) + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace hinatamado::platform::freedesktop
