#include "platform/ExifOrientation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ByteOrder.h"

namespace hinatamado::platform {
namespace {

// Exif lives in the first directory, well inside one segment (a JPEG segment
// holds at most 64 KiB); more than this is not read.
constexpr size_t kMaxExifBytes = 64 * 1024;
// Enough segments or chunks for any file a camera or editor writes before its
// Exif; a file with more is treated as having none.
constexpr int kMaxSteps = 1024;
constexpr uint64_t kMaxWalk = uint64_t{1} << 32;

bool ReadExactly(const ReadBytesAt& read, uint64_t offset, uint8_t* into, size_t count) {
    return read(offset, into, count) == count;
}

// The Exif block at `offset`, of `size` bytes as its container says.
ExifOrientation OrientationOfBlock(const ReadBytesAt& read, uint64_t offset, uint64_t size) {
    if (size < 8) return ExifOrientation::Upright;
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(size, kMaxExifBytes)));
    const size_t got = read(offset, block.data(), block.size());
    const uint8_t* data = block.data();
    size_t length = got;
    // JPEG's APP1 always starts so; some WebP writers copy the start along.
    if (length >= 6 && std::memcmp(data, "Exif\0", 5) == 0) data += 6, length -= 6;
    return OrientationOfTiff(data, length);
}

ExifOrientation OrientationOfJpeg(const ReadBytesAt& read) {
    ExifOrientation found = ExifOrientation::Upright;
    WalkJpegSegments(read, [&](uint8_t marker, uint64_t payload, uint16_t length) {
        if (marker != 0xe1 || length < 8) return true;
        uint8_t name[6];
        if (!ReadExactly(read, payload, name, 6) || std::memcmp(name, "Exif\0", 5) != 0) return true;
        found = OrientationOfBlock(read, payload, length - 2u);
        return false;
    });
    return found;
}

ExifOrientation OrientationOfPng(const ReadBytesAt& read) {
    uint64_t at = 8;
    for (int step = 0; step < kMaxSteps && at < kMaxWalk; ++step) {
        uint8_t head[8];
        if (!ReadExactly(read, at, head, 8)) break;
        const uint32_t length = Read32(head, false);
        if (length > 0x7fffffffu) break;
        // The tag counts only before the pixels, as readers of the format agree.
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0) break;
        if (std::memcmp(head + 4, "eXIf", 4) == 0) return OrientationOfBlock(read, at + 8, length);
        at += 12u + length;
    }
    return ExifOrientation::Upright;
}

// WebP keeps its Exif in a chunk after the pixels, so the walk goes on past
// them; each step reads only a chunk's header.
ExifOrientation OrientationOfWebp(const ReadBytesAt& read) {
    uint64_t at = 12;
    for (int step = 0; step < kMaxSteps && at < kMaxWalk; ++step) {
        uint8_t head[8];
        if (!ReadExactly(read, at, head, 8)) break;
        const uint32_t size = Read32(head + 4, true);
        if (std::memcmp(head, "EXIF", 4) == 0) return OrientationOfBlock(read, at + 8, size);
        at += 8u + size + (size & 1u);
    }
    return ExifOrientation::Upright;
}

}  // namespace

void WalkJpegSegments(const ReadBytesAt& read, const JpegSegmentVisit& visit) {
    uint64_t at = 2;
    for (int step = 0; step < kMaxSteps && at < kMaxWalk; ++step) {
        uint8_t head[4];
        if (read(at, head, 2) != 2 || head[0] != 0xff) return;
        const uint8_t marker = head[1];
        if (marker == 0xff) {  // a fill byte before the marker
            at += 1;
            continue;
        }
        if (marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) return;  // the pixels, or the end, start here
        if (read(at + 2, head + 2, 2) != 2) return;
        const uint16_t length = Read16(head + 2, false);
        if (length < 2 || !visit(marker, at + 4, length)) return;
        at += 2u + length;
    }
}

ExifOrientation OrientationOfTiff(const uint8_t* data, size_t size) {
    if (size < 8) return ExifOrientation::Upright;
    bool little;
    if (data[0] == 'I' && data[1] == 'I')
        little = true;
    else if (data[0] == 'M' && data[1] == 'M')
        little = false;
    else
        return ExifOrientation::Upright;
    if (Read16(data + 2, little) != 42) return ExifOrientation::Upright;
    const uint64_t directory = Read32(data + 4, little);
    if (directory + 2 > size) return ExifOrientation::Upright;
    const unsigned entries = Read16(data + directory, little);
    for (unsigned i = 0; i < entries; ++i) {
        const uint64_t entry = directory + 2 + uint64_t{i} * 12;
        if (entry + 12 > size) break;
        const uint8_t* p = data + entry;
        if (Read16(p, little) != 0x0112) continue;
        const uint16_t type = Read16(p + 2, little);
        uint32_t value = 0;
        if (type == 3)  // SHORT, as the standard says
            value = Read16(p + 8, little);
        else if (type == 4)  // LONG, as a few writers store it
            value = Read32(p + 8, little);
        if (Read32(p + 4, little) != 1 || value < 1 || value > 8) return ExifOrientation::Upright;
        return static_cast<ExifOrientation>(value);
    }
    return ExifOrientation::Upright;
}

ExifOrientation OrientationOfPictureFile(const ReadBytesAt& read) {
    uint8_t head[12] = {};
    const size_t got = read(0, head, sizeof head);
    if (got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) return OrientationOfJpeg(read);
    if (got >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return OrientationOfPng(read);
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return OrientationOfWebp(read);
    return ExifOrientation::Upright;
}

}  // namespace hinatamado::platform
