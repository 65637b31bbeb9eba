#pragma once
// What decoding one JPEG may cost, whichever decoder reads it.
#include <cstdint>

namespace hinatamado::platform::freedesktop {

// What the JPEG decoder may keep for a progressive picture, whose
// coefficients exist at full size whatever the output size.
inline constexpr long kMaxJpegMemory = 512L * 1024 * 1024;
// Real progressive photos have about ten scans, a program may write one a
// coefficient (64 and more). A scan takes a few bytes of the file whatever
// the picture's size, so without a bound a small file could ask for
// thousands of them.
inline constexpr int kMaxJpegScans = 100;
// A scan reads a band of coefficients, or refines it by a bit, in every
// block of its components. A progression reads each coefficient once and
// refines it at most 13 times (libjpeg refines no bit below the 13th), so the
// scans of any progression libjpeg takes touch the coefficients at most 14
// times over; more is a band read again and again.
inline constexpr uint64_t kMaxJpegCoefficientReads = 14;

}  // namespace hinatamado::platform::freedesktop
