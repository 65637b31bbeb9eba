#pragma once
// How a camera says its picture should be turned: the Exif Orientation tag,
// read from a JPEG's APP1 segment, a PNG's eXIf chunk or a WebP's EXIF chunk.
// The files are outside input, so every read is bounded by what the file
// holds and by a fixed budget of segments and bytes. No system's facility
// reads the tag alike on every desktop, so both systems read it here.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace hinatamado::platform {

// The eight values of the tag: how the stored rows map to the upright
// picture. 1 is stored upright; 5 to 8 swap width and height.
enum class ExifOrientation : uint8_t {
    Upright = 1,
    Mirrored = 2,            // left and right swapped
    UpsideDown = 3,          // turned half a turn
    MirroredUpsideDown = 4,  // top and bottom swapped
    Transposed = 5,          // mirrored along the top-left to bottom-right diagonal
    TurnedRight = 6,         // to be turned a quarter clockwise
    Transversed = 7,         // mirrored along the other diagonal
    TurnedLeft = 8,          // to be turned a quarter anticlockwise
};

inline bool SwapsSides(ExifOrientation orientation) { return static_cast<uint8_t>(orientation) >= 5; }

// The orientation that undoes `orientation`: the quarter turns undo each
// other, every mirror and the half turn undo themselves.
inline ExifOrientation Inverse(ExifOrientation orientation) {
    if (orientation == ExifOrientation::TurnedRight) return ExifOrientation::TurnedLeft;
    if (orientation == ExifOrientation::TurnedLeft) return ExifOrientation::TurnedRight;
    return orientation;
}

struct PixelPlace {
    int x, y;
};

// Where pixel (x, y) of a picture stored `width` x `height` lands in the
// upright one. With Inverse(orientation) and the upright picture's sides, it
// says where an upright pixel comes from.
inline PixelPlace UprightPlace(ExifOrientation orientation, int width, int height, int x, int y) {
    switch (orientation) {
    case ExifOrientation::Upright:
        break;
    case ExifOrientation::Mirrored:
        return {width - 1 - x, y};
    case ExifOrientation::UpsideDown:
        return {width - 1 - x, height - 1 - y};
    case ExifOrientation::MirroredUpsideDown:
        return {x, height - 1 - y};
    case ExifOrientation::Transposed:
        return {y, x};
    case ExifOrientation::TurnedRight:
        return {height - 1 - y, x};
    case ExifOrientation::Transversed:
        return {height - 1 - y, width - 1 - x};
    case ExifOrientation::TurnedLeft:
        return {y, width - 1 - x};
    }
    return {x, y};
}

// Reads up to `count` bytes at `offset` into `into`; how many it read (0 at
// the end or on failure).
using ReadBytesAt = std::function<size_t(uint64_t offset, uint8_t* into, size_t count)>;

// The orientation in a TIFF structure as Exif stores it (byte order mark,
// first directory, the tag 0x0112); Upright when it is absent or broken.
ExifOrientation OrientationOfTiff(const uint8_t* data, size_t size);

// Walks the marker segments of a JPEG before its first scan: `visit` is
// given each segment's marker, where its payload starts and its length (the
// payload's and the length field's), and returns false to stop there. The
// walk is bounded as the orientation's, and ends where the file cannot be
// read or holds no marker.
using JpegSegmentVisit = std::function<bool(uint8_t marker, uint64_t payload, uint16_t length)>;
void WalkJpegSegments(const ReadBytesAt& read, const JpegSegmentVisit& visit);

// The orientation a JPEG, PNG or WebP file claims, found by walking its
// segments or chunks up to where the pixels start; Upright for any other file
// or when the tag is absent or broken.
ExifOrientation OrientationOfPictureFile(const ReadBytesAt& read);

}  // namespace hinatamado::platform
