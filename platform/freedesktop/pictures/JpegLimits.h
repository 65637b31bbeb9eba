#pragma once
// What decoding one JPEG may cost, whichever decoder reads it.
#include <cstdint>

namespace hinatamado::platform::freedesktop {

// What the JPEG decoder may keep for a progressive picture, whose
// coefficients exist at full size whatever the output size.
inline constexpr long kMaxJpegMemory = 512L * 1024 * 1024;
// Real progressive photos have about ten scans, which together pass over
// the picture's blocks four to six times. A scan takes a few bytes of the
// file whatever the picture's size, so without a bound a small file could
// ask for thousands of passes.
inline constexpr int kMaxJpegScans = 100;
inline constexpr uint64_t kMaxJpegPasses = 32;

}  // namespace hinatamado::platform::freedesktop
