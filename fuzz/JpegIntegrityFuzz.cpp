// Any bytes as a JPEG whose data is checked whole. Nothing may fault, and
// only a JPEG's start may begin what is called whole.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/JpegIntegrity.h"

using hinatamado::platform::CheckJpegIntegrity;
using hinatamado::platform::JpegIntegrity;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const JpegIntegrity verdict = CheckJpegIntegrity(data, size);
    if (verdict != JpegIntegrity::Whole && verdict != JpegIntegrity::Damaged && verdict != JpegIntegrity::NotJudged)
        std::abort();
    // Nothing but a JPEG's start may be whole.
    if (verdict == JpegIntegrity::Whole && (size < 2 || data[0] != 0xFF || data[1] != 0xD8)) std::abort();
    return 0;
}
