#pragma once
// A picture with the detail of a photo, for the benchmarks: a flat picture
// compresses to almost nothing and decodes in a blink, which says nothing of
// what users feel with their own photos. Broad shapes and colours (sky,
// hills), finer structure (foliage) and sensor grain give a JPEG of about the
// size a camera writes (some 4 MB for 12 megapixels at quality 90). The same
// pixels on every system, so the Qt and Win32 figures are of one picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hinatamado::bench {

namespace photo_like {

inline uint32_t Hash(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// Smooth noise over cells of `cell` pixels: random values at the corners,
// interpolated between them.
class Field {
public:
    Field(int width, int height, int cell, uint32_t seed)
        : cell_(cell), columns_(width / cell + 2), rows_(height / cell + 2),
          values_(static_cast<size_t>(columns_) * rows_) {
        for (size_t i = 0; i < values_.size(); ++i) values_[i] = static_cast<float>(Hash(seed * 0x9e3779b9U + i) & 0xFF);
    }
    float At(int x, int y) const {
        const int column = x / cell_, row = y / cell_;
        const float fx = static_cast<float>(x % cell_) / cell_, fy = static_cast<float>(y % cell_) / cell_;
        const float* top = &values_[static_cast<size_t>(row) * columns_ + column];
        const float* bottom = top + columns_;
        const float upper = top[0] + (top[1] - top[0]) * fx;
        const float lower = bottom[0] + (bottom[1] - bottom[0]) * fx;
        return upper + (lower - upper) * fy;
    }

private:
    int cell_, columns_, rows_;
    std::vector<float> values_;
};

}  // namespace photo_like

// Fills width x height pixels of 0xFFRRGGBB, `stride` pixels from one row to
// the next.
inline void PaintPhotoLike(uint32_t* pixels, int width, int height, ptrdiff_t stride) {
    using photo_like::Field;
    const Field shapes(width, height, 512, 1), structure(width, height, 48, 2), detail(width, height, 5, 3);
    const Field red(width, height, 700, 4), blue(width, height, 700, 5);
    uint32_t grain = 12345;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + y * stride;
        // Lighter towards the top, as a sky over the land.
        const float sky = 60.0f * (1.0f - static_cast<float>(y) / height);
        for (int x = 0; x < width; ++x) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const float light = 0.45f * shapes.At(x, y) + 0.3f * structure.At(x, y) + 0.25f * detail.At(x, y) + sky -
                                40.0f + static_cast<float>(static_cast<int>(grain & 15) - 8);
            auto channel = [&](float shift) {
                return static_cast<uint32_t>(std::clamp(light + shift, 0.0f, 255.0f));
            };
            const float r = (red.At(x, y) - 128.0f) * 0.5f, b = (blue.At(x, y) - 128.0f) * 0.5f;
            row[x] = 0xFF000000U | (channel(r) << 16) | (channel(-(r + b) * 0.5f) << 8) | channel(b);
        }
    }
}

}  // namespace hinatamado::bench
