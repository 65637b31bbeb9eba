// Any bytes as a baseline JPEG to read into its coefficients. Nothing may
// fault; a picture read holds every block of its components' shapes, and
// declined leaves nothing; however the data is split into parts, met in step
// or not, on one thread or two, the outcome and every coefficient are the
// same, and the bands joined are the whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/freedesktop/pictures/BaselineJpeg.h"

using namespace hinatamado::platform::freedesktop;

static bool Same(const JpegCoefficients& a, const JpegCoefficients& b) {
    if (a.width != b.width || a.height != b.height || a.maxH != b.maxH || a.maxV != b.maxV ||
        a.components.size() != b.components.size())
        return false;
    for (size_t c = 0; c < a.components.size(); ++c) {
        const JpegComponent &x = a.components[c], &y = b.components[c];
        if (x.h != y.h || x.v != y.v || x.blocksWide != y.blocksWide || x.blocksHigh != y.blocksHigh ||
            x.stride != y.stride || x.rows != y.rows || x.quant != y.quant || x.coefficients != y.coefficients)
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JpegCoefficients whole;
    const BaselineJpegOutcome outcome = DecodeBaselineJpeg(data, size, whole, {1, 1, true, nullptr});
    if (outcome == BaselineJpegOutcome::Decoded) {
        if (whole.width < 1 || whole.height < 1 || (whole.components.size() != 1 && whole.components.size() != 3))
            std::abort();
        for (const JpegComponent& c : whole.components)
            if (c.stride < c.blocksWide || c.rows < c.blocksHigh ||
                c.coefficients.size() != static_cast<size_t>(c.stride) * c.rows * 64)
                std::abort();
    } else if (!whole.components.empty()) {
        std::abort();
    }
    for (const BaselineJpegOptions& options : {BaselineJpegOptions{7, 1, true, nullptr},
                                               BaselineJpegOptions{3, 2, false, nullptr},
                                               BaselineJpegOptions{16, 2, true, nullptr}}) {
        JpegCoefficients other;
        if (DecodeBaselineJpeg(data, size, other, options) != outcome) std::abort();
        if (outcome == BaselineJpegOutcome::Decoded && !Same(other, whole)) std::abort();
    }
    if (outcome != BaselineJpegOutcome::Decoded) return 0;
    // Bands of two MCU rows, each row of its own placed in a copy of the whole.
    JpegCoefficients joined = whole;
    for (JpegComponent& c : joined.components) std::memset(c.coefficients.data(), 0x7F, c.coefficients.size() * 2);
    const bool grey = whole.components.size() == 1;
    std::mutex mutex;
    const auto banded = DecodeBaselineJpegBands(
        data, size, 2,
        [&](const JpegCoefficients& part, int first, int rows) {
            std::lock_guard lock(mutex);
            for (size_t c = 0; c < part.components.size(); ++c) {
                const JpegComponent& from = part.components[c];
                const int mcuHigh = grey ? 1 : from.v, above = first > 0 ? mcuHigh : 0;
                const int top = first * mcuHigh - above;
                for (int y = above; y < from.rows && y < above + rows * mcuHigh; ++y)
                    std::memcpy(joined.components[c].Block(0, top + y), from.Block(0, y),
                                static_cast<size_t>(from.stride) * 128);
            }
        },
        {5, 2, true, nullptr});
    if (banded != BaselineJpegOutcome::Decoded) std::abort();
    // A grey picture's rows that pad whole MCUs are in no band's own rows.
    for (size_t c = 0; c < whole.components.size(); ++c) {
        JpegComponent& j = joined.components[c];
        const JpegComponent& w = whole.components[c];
        const int own = grey ? w.blocksHigh : w.rows;
        if (std::memcmp(j.coefficients.data(), w.coefficients.data(), static_cast<size_t>(own) * w.stride * 128) != 0)
            std::abort();
    }
    return 0;
}
