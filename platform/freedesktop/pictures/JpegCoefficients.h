#pragma once
// A JPEG as its quantised DCT coefficients, whole: what a progressive JPEG's
// scans build up one after the other before any pixel can be made of them.
// The progressive decoder fills it; the row maker turns it into pixels.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hinatamado::platform::freedesktop {

struct JpegComponent {
    int h = 1, v = 1;                    // sampling factors
    int blocksWide = 0, blocksHigh = 0;  // the blocks the picture covers: ceil(ceil(width * h / maxH) / 8), the same down
    // Blocks held per row and rows of blocks: the picture's blocks and those
    // that pad the last units of an interleaved scan (whole MCUs).
    int stride = 0, rows = 0;
    std::array<uint16_t, 64> quant{};    // the quantiser, in natural (row by row) order
    // stride * rows blocks, row after row; each block's 64 coefficients in
    // natural order, not yet multiplied by the quantiser.
    std::vector<int16_t> coefficients;

    int16_t* Block(int x, int y) { return &coefficients[(static_cast<size_t>(y) * stride + x) * 64]; }
    const int16_t* Block(int x, int y) const { return &coefficients[(static_cast<size_t>(y) * stride + x) * 64]; }
};

struct JpegCoefficients {
    int width = 0, height = 0;  // pixels
    int maxH = 1, maxV = 1;     // the largest sampling factors
    // One component: grey. Three: YCbCr, as JFIF has it.
    std::vector<JpegComponent> components;
};

}  // namespace hinatamado::platform::freedesktop
