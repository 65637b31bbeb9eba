// Any bytes as a JPEG whose data is checked whole, against libjpeg reading
// all of it. Nothing may fault; only a JPEG's start may begin what is called
// whole; and what is called whole libjpeg reads without failing or warning
// of corrupt or missing data (the check may be the stricter: bytes left
// unused at a scan's end, which libjpeg's read-ahead takes silently, are
// damage to it).
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/JpegIntegrity.h"
#include "tests/support/LibjpegOracle.h"

using hinatamado::platform::CheckJpegIntegrity;
using hinatamado::platform::JpegIntegrity;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const JpegIntegrity verdict = CheckJpegIntegrity(data, size);
    if (verdict != JpegIntegrity::Whole && verdict != JpegIntegrity::Damaged && verdict != JpegIntegrity::NotJudged)
        std::abort();
    if (verdict != JpegIntegrity::Whole) return 0;
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) std::abort();
    // libjpeg makes every row of what the header claims, however little data
    // there is: a larger picture would take the fuzzer's time, not find more.
    const std::optional<bool> damaged = hinatamado::testing::LibjpegFindsDamaged(data, size, uint64_t{1} << 20);
    if (damaged && *damaged) std::abort();
    return 0;
}
