#pragma once
// The output pass of a JPEG held whole as its coefficients: dequantising,
// the inverse DCT, upsampling the chroma and YCbCr to RGB, as libjpeg does by
// default (its accurate integer DCT, its reduced ones when decoding at a
// half, a quarter or an eighth, its triangular "fancy" upsampling), so that
// the picture is the one libjpeg makes of the same coefficients. Bands of
// whole MCU rows are made on worker threads; the rows come in order on the
// calling thread.
#include <cstdint>
#include <functional>

#include "platform/freedesktop/pictures/JpegCoefficients.h"

namespace hinatamado::platform::freedesktop {

using JpegRow = std::function<void(int y, const uint32_t* pixels)>;

// A side of the picture reduced to `eighths`/8, rounded up as libjpeg does.
inline int JpegScaledSide(int side, int eighths) { return (side * eighths + 7) / 8; }

// Rows `first` to `end` - 1 (kept within the picture) of the picture reduced
// to `eighths`/8 (1, 2, 4 or 8), each JpegScaledSide(width, eighths) pixels of
// 0xFFRRGGBB, handed to `row` in order on the calling thread; the pixels are
// valid until `row` returns. Only the MCU rows those rows need are made.
// `threads` caps the threads making bands (0: as the machine has, up to 8;
// 1: everything in turn on the calling thread, as also when no thread can be
// had). What `row` throws comes out of here once every worker has stopped.
// Throws std::invalid_argument where the coefficients' fields disagree with
// each other or with the picture's sides (so that nothing outside a
// component's coefficients is read), or the sampling is not a whole ratio.
void MakeJpegRows(const JpegCoefficients& picture, int eighths, int first, int end, const JpegRow& row,
                  int threads = 0);
// The same of a picture given up: as the bands are made, the pages of its
// coefficients that no band still to be made needs go back to the system
// (they read as zeros after), so that the coefficients and the bands are not
// all held at once.
void MakeJpegRows(JpegCoefficients&& picture, int eighths, int first, int end, const JpegRow& row, int threads = 0);

}  // namespace hinatamado::platform::freedesktop
