// Any bytes as a picture file: the Exif Orientation walk of JPEG, PNG and
// WebP, and the WebP, HEIC and AVIF readers. Nothing may fault; the
// orientation is one of the eight; the WebP reader agrees with libwebp's own
// one-call decoder on whether the picture decodes and at what size.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <webp/decode.h>

#include "platform/freedesktop/pictures/ExifOrientation.h"
#include "platform/freedesktop/pictures/HeifPicture.h"
#include "platform/freedesktop/pictures/WebpPicture.h"

using namespace hinatamado::platform::freedesktop;

namespace {

// Larger pictures are slow to fuzz and tell nothing the small ones do not.
constexpr int64_t kMaxFuzzedPixels = 1 << 20;

void CheckOrientation(ExifOrientation orientation) {
    const auto value = static_cast<unsigned>(orientation);
    if (value < 1 || value > 8) std::abort();
}

// The bytes as a file the readers can take over.
int FileOf(const uint8_t* data, size_t size) {
    const int fd = memfd_create("fuzz-picture", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Every row of the decoded picture, and the part of each that lies beyond
// its width, which must come as clear pixels, not from outside the picture.
void ReadAllRows(WholePicture& picture, PictureSize claimed) {
    const PictureSize size = picture.Decoded();
    if (size.width != claimed.width || size.height != claimed.height) __builtin_trap();
    std::vector<uint32_t> row(static_cast<size_t>(size.width) + 8);
    for (int y = 0; y < size.height; ++y) {
        picture.Row(y, 0, row.data(), size.width);
        const int half = size.width - size.width / 2;
        picture.Row(y, size.width / 2, row.data(), half + 8);
        for (int x = half; x < half + 8; ++x)
            if (row[static_cast<size_t>(x)] != 0) __builtin_trap();
    }
}

void CheckHeif(const uint8_t* data, size_t size) {
    const int fd = FileOf(data, size);
    if (fd < 0) return;
    std::unique_ptr<WholePicture> picture = OpenHeifPicture(fd);
    const PictureSize claimed = picture->Size();
    if (claimed.empty() || int64_t{claimed.width} * claimed.height > kMaxFuzzedPixels) return;
    if (picture->Read().empty()) ReadAllRows(*picture, claimed);
}

void CheckWebp(const uint8_t* data, size_t size) {
    const int fd = FileOf(data, size);
    if (fd < 0) return;
    std::unique_ptr<WholePicture> picture = OpenWebpPicture(fd);
    const PictureSize claimed = picture->Size();
    if (claimed.empty() || int64_t{claimed.width} * claimed.height > kMaxFuzzedPixels) return;
    const bool read = picture->Read().empty();
    int width = 0, height = 0;
    uint8_t* reference = WebPDecodeBGRA(data, size, &width, &height);
    if (read != (reference != nullptr)) std::abort();
    if (reference) {
        if (width != claimed.width || height != claimed.height) std::abort();
        ReadAllRows(*picture, claimed);
        WebPFree(reference);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckOrientation(OrientationOfTiff(data, size));
    CheckOrientation(OrientationOfPictureFile([&](uint64_t offset, uint8_t* into, size_t count) -> size_t {
        if (offset >= size) return 0;
        const size_t n = std::min<uint64_t>(count, size - offset);
        std::memcpy(into, data + offset, n);
        return n;
    }));
    if (IsWebpHeader(data, size)) CheckWebp(data, size);
    if (IsHeifHeader(data, size)) CheckHeif(data, size);
    return 0;
}
