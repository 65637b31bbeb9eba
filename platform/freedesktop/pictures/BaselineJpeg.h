#pragma once
// The program's own reading of a baseline JPEG into its coefficients, its
// entropy-coded data decoded on several threads at once: a JPEG without
// restart markers has no place to start in the middle, but Huffman codes
// fall into step with the true code boundaries soon after any bit, so each
// thread guesses at the start of its share of the data and the thread
// before checks where the guess came right.
//
// Only the JPEGs cameras and programs write for photos: sequential Huffman
// coding (SOF0, SOF1), 8 bits, grey or JFIF's YCbCr, one interleaved scan,
// whole sampling ratios, no restart interval, nothing irregular. Anything
// else is NotHandled, for libjpeg to read as before, so that an unusual or
// broken file is shown as it always was.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/freedesktop/pictures/JpegCoefficients.h"

namespace hinatamado::platform::freedesktop {

enum class BaselineJpegOutcome { Decoded, NotHandled };

// One band of the picture: its MCU rows firstMcuRow .. firstMcuRow +
// mcuRows - 1, and for the upsampling of the rows at its edges the MCU row
// above it and the one below it, where the picture has them. So in `part`:
// - width, maxH, maxV and each component's h, v, blocksWide, stride and
//   quant are the picture's;
// - a component's block row 0 is the first block row of MCU row
//   firstMcuRow - 1 (of firstMcuRow in the first band), and `rows` is the
//   block rows held (those of the held MCU rows; in the last band of a grey
//   picture also the zero rows that round its rows up to its v);
// - height is the pixel rows the held MCU rows cover (those of the picture
//   only), and blocksHigh the block rows of the picture among those held.
// Called on the worker threads, bands in any order and several at once;
// `part` is valid only during the call.
using BaselineJpegBand = std::function<void(const JpegCoefficients& part, int firstMcuRow, int mcuRows)>;

// For the tests: how the work is split. 0 leaves it to the decoder.
struct BaselineJpegOptions {
    int parts = 0;             // of the entropy-coded data, decoded speculatively
    int threads = 0;           // at most
    bool synchronise = true;   // false: every part after the first is decoded by the one before
    int* met = nullptr;        // if given: how many parts after the first were met in step
};

// The picture's coefficients band by band, `bandMcuRows` (at least 1) MCU
// rows a band. NotHandled may come after some bands were delivered (a fault
// in the data found only in decoding the rows: on one thread any, on several
// a DC term out of range): the caller then throws away what it made of
// them. What `band` throws comes out after the workers stopped, and no band
// is begun after it.
BaselineJpegOutcome DecodeBaselineJpegBands(const uint8_t* data, size_t size, int bandMcuRows,
                                            const BaselineJpegBand& band, const BaselineJpegOptions& options = {});

// The picture's coefficients whole, every block of every MCU: as libjpeg's
// jpeg_read_coefficients holds them.
BaselineJpegOutcome DecodeBaselineJpeg(const uint8_t* data, size_t size, JpegCoefficients& whole,
                                       const BaselineJpegOptions& options = {});

}  // namespace hinatamado::platform::freedesktop
