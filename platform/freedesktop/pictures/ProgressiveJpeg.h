#pragma once
// A progressive JPEG's coefficients, exactly as libjpeg's own reading of
// them gives them, but sooner: a scan needs of the scans before it only the
// blocks of its own components that it refines, so every scan runs on a
// thread of its own, following the scans it depends on row of blocks by row
// of blocks, and the last scans (most of the file) start long before the
// first ones end.
// It reads Huffman-coded progressive JPEGs of 8 bits in grey or YCbCr with
// whole sampling ratios, and nothing else: any other JPEG, and any that is
// out of the ordinary or broken in the least, is NotHandled and left to
// libjpeg, which shows it as it always has. The file is outside input:
// every read is bounded by the data, the sizes and the work are checked
// against the program's limits before anything is allocated.
// It holds the coefficients, as libjpeg does, and of the file no more than a
// chunk a thread: a first pass reads it in chunks to find the scans, noting
// where each scan's bytes lie and a digest of them, and each scan then reads
// its own bytes a chunk at a time as it decodes them. A file that reads
// short is NotHandled; one whose scans read otherwise than the first pass
// found them changed in between, and is Changed: neither reading holds the
// picture, and libjpeg's would be a third.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/freedesktop/pictures/JpegCoefficients.h"

namespace hinatamado::platform::freedesktop {

struct ProgressiveJpeg {
    enum class Outcome {
        Decoded,     // `coefficients` holds the picture
        NotHandled,  // libjpeg is to read it
        Changed,     // the file changed while it was read: to be read again, by no one now
    };
    Outcome outcome = Outcome::NotHandled;
    JpegCoefficients coefficients;
};

// How the scans are decoded; the defaults are the program's.
struct ProgressiveJpegOptions {
    // At most so many threads, the calling one among them; 0 takes as many
    // as the scans and the machine's cores make useful.
    int threads = 0;
    // The processor's bit deposit, where it has a fast one; without it, plain
    // 64-bit instructions (as on processors without, for tests of that path).
    bool bitDeposit = true;
    // The file is read so many bytes at a time (16 to 16 MiB).
    size_t chunkBytes = size_t{64} << 10;
};

// Up to `count` bytes of the file from `offset` into `into`, and how many
// there were: fewer only at the file's end or where it cannot be read. It is
// called on several threads at once.
using ProgressiveJpegSource = std::function<size_t(uint64_t offset, uint8_t* into, size_t count)>;

// The coefficients of the progressive JPEG that `source` reads.
ProgressiveJpeg DecodeProgressiveJpeg(const ProgressiveJpegSource& source, ProgressiveJpegOptions options = {});
// The same of a JPEG held in memory.
ProgressiveJpeg DecodeProgressiveJpeg(const uint8_t* data, size_t size, ProgressiveJpegOptions options = {});

}  // namespace hinatamado::platform::freedesktop
