// Any bytes as a progressive JPEG to read into its coefficients. Nothing may
// fault or race; the outcome and the coefficients are the same on one thread
// and on several, with the processor's bit deposit and without, the file
// read in the smallest chunks and in the program's own; a decoded
// picture has grey or three components, each holding its whole MCUs of
// blocks, and a declined one holds nothing.
#include <cstdint>
#include <cstdlib>

#include "platform/freedesktop/pictures/ProgressiveJpeg.h"

using hinatamado::platform::freedesktop::DecodeProgressiveJpeg;
using hinatamado::platform::freedesktop::ProgressiveJpeg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ProgressiveJpeg alone = DecodeProgressiveJpeg(data, size, {1, false, 16});
    const ProgressiveJpeg threaded = DecodeProgressiveJpeg(data, size, {3, true});
    if (alone.outcome != threaded.outcome) std::abort();
    if (alone.outcome == ProgressiveJpeg::Outcome::NotHandled) {
        if (!alone.coefficients.components.empty() || !threaded.coefficients.components.empty()) std::abort();
        return 0;
    }
    const auto& picture = alone.coefficients;
    if (picture.width < 1 || picture.height < 1 ||
        (picture.components.size() != 1 && picture.components.size() != 3))
        std::abort();
    for (size_t c = 0; c < picture.components.size(); ++c) {
        const auto& component = picture.components[c];
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4 ||
            picture.maxH % component.h != 0 || picture.maxV % component.v != 0 ||
            component.blocksWide > component.stride || component.blocksHigh > component.rows ||
            component.stride % component.h != 0 || component.rows % component.v != 0 ||
            component.coefficients.size() != static_cast<size_t>(component.stride) * component.rows * 64)
            std::abort();
        const auto& other = threaded.coefficients.components[c];
        if (other.coefficients != component.coefficients || other.quant != component.quant) std::abort();
    }
    return 0;
}
