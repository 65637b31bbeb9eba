#pragma once
// Whether a JPEG's coded data is whole, as libjpeg would read it without a
// warning: some decoders (Windows' own among them) show a cut or corrupt
// JPEG as a grey or partial picture and report success, so their word does
// not tell a damaged file. Every scan's data is walked code by code (a
// progressive file's refinements too), decoding no pixel.
// Damaged: the data is cut inside a scan, a code is not in its table, a
// restart marker is missing or out of turn, bytes stand between a scan's
// end and the next marker, the progression is inconsistent, or the file
// ends before any scan is whole. Whole also when the file ends between two
// scans of a progressive picture, or where its end marker (EOI) would stand:
// libjpeg shows both.
// The file is outside input: every read is bounded by the data, the scans
// and tables by fixed budgets, and the sizes are checked before anything is
// allocated.
#include <cstddef>
#include <cstdint>

namespace hinatamado::platform {

enum class JpegIntegrity {
    Whole,
    Damaged,
    // Not a JPEG this check reads (arithmetic coding, 12-bit samples,
    // lossless or hierarchical coding, tables left to the decoder's
    // defaults, components other than grey or three with whole sampling
    // ratios, or a size beyond the program's limits): the decoder's word is
    // all there is.
    NotJudged,
};

JpegIntegrity CheckJpegIntegrity(const uint8_t* data, size_t size);

}  // namespace hinatamado::platform
