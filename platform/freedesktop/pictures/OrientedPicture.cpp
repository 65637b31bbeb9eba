#include "platform/freedesktop/pictures/OrientedPicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hinatamado::platform::freedesktop {
namespace {

PictureSize Turned(PictureSize size, ExifOrientation orientation) {
    return SwapsSides(orientation) ? PictureSize{size.height, size.width} : size;
}

}  // namespace

std::string DecodeUpright(ExifOrientation orientation, PictureSize target, PictureFit fit, const PictureStart& begin,
                          const PictureRow& row, const StoredPictureDecode& decode) {
    if (orientation == ExifOrientation::Upright) return decode(target, fit, begin, row);

    // Covering and stretching look the same turned, so the stored picture is
    // fitted to the turned target. Clipping keeps the upright picture's top
    // left, which may be any corner of the stored one: the stored picture
    // comes at its own size and only the part that lands in the output is kept.
    const bool clip = fit == PictureFit::Clip && !target.empty();
    const PictureSize storedTarget = clip ? PictureSize{} : Turned(target, orientation);
    PictureSize stored, output;
    std::vector<uint32_t> pixels;
    const std::string error = decode(
        storedTarget, fit,
        [&](PictureSize size) -> std::string {
            stored = size;
            output = Turned(size, orientation);
            if (clip) output = {std::min(output.width, target.width), std::min(output.height, target.height)};
            if (std::string refused = begin(output); !refused.empty()) return refused;
            pixels.assign(static_cast<size_t>(output.width) * static_cast<size_t>(output.height), 0);
            return {};
        },
        [&](int y, const uint32_t* source, int width) {
            for (int x = 0; x < width; ++x) {
                const PixelPlace p = UprightPlace(orientation, stored.width, stored.height, x, y);
                if (p.x < output.width && p.y < output.height)
                    pixels[static_cast<size_t>(p.y) * static_cast<size_t>(output.width) + static_cast<size_t>(p.x)] =
                        source[x];
            }
        });
    if (!error.empty()) return error;
    for (int y = 0; y < output.height; ++y)
        row(y, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(output.width), output.width);
    return {};
}

}  // namespace hinatamado::platform::freedesktop
