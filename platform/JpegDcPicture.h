#pragma once
// A JPEG at an eighth of its sides, from the DC terms alone: each 8x8 block's
// DC term is its mean, so one pixel a block is the picture reduced by eight,
// as a preview wants it, without dequantising or transforming anything else.
// Windows' own decoder reduces in the DCT, Wine's does not; this one reduces
// the same on both systems. It takes baseline and extended Huffman JPEGs of
// 8 bits in grey or YCbCr with any whole sampling ratio, and progressive ones
// (of which only the DC scans are read). Anything else, and anything it is not
// sure to show as other decoders do, it leaves to the caller's decoder.
// The file is outside input: every read is bounded by the data and by fixed
// budgets of segments, scans and tables, and the sizes are checked before
// anything is made of them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Status.h"

namespace hinatamado::platform {

struct JpegDcPicture {
    enum class Outcome {
        Reduced,     // `pixels` holds the picture
        NotHandled,  // another decoder is to read it
        Failed,      // a broken or hostile JPEG: `failure` says which
    };
    Outcome outcome = Outcome::NotHandled;
    FailureKind failure = FailureKind::Other;  // TooLarge or Unreadable
    int storedWidth = 0, storedHeight = 0;     // the picture's own sides, as stored
    int width = 0, height = 0;                 // the stored sides divided by 8, rounded up
    std::vector<uint32_t> pixels;              // rows of `width`, 0x00RRGGBB, as stored (not turned)
};

// The JPEG in `data` at an eighth of its sides, when that is at least
// coverWidth x coverHeight; a smaller eighth is not handled.
JpegDcPicture DecodeJpegDc(const uint8_t* data, size_t size, int coverWidth, int coverHeight);

}  // namespace hinatamado::platform
