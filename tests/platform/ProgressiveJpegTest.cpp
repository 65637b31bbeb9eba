// The progressive JPEG's coefficients, scan after scan on threads of their
// own: for every coding a camera or program writes, exactly libjpeg's, on
// one thread and on several; anything else, and anything broken, is left to
// libjpeg.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <jerror.h>

#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/freedesktop/pictures/ProgressiveJpeg.h"
#include "tests/platform/JpegFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LibjpegCoefficients.h"
#include "tests/support/LibjpegOracle.h"

namespace hinatamado {
namespace {

using platform::freedesktop::DecodeProgressiveJpeg;
using platform::freedesktop::JpegCoefficients;
using platform::freedesktop::ProgressiveJpeg;
using platform::freedesktop::ProgressiveJpegOptions;
using testing::Coding;
using Outcome = ProgressiveJpeg::Outcome;

// Hands the bytes to the decoder as they lie in memory, so `jpeg` must outlive the call. The
// braces fill the options by position (threads, bit deposit, chunk size), so a new option has to
// keep that order. By default the chunk is 65536 bytes.
ProgressiveJpeg Decode(std::string_view jpeg, int threads = 0, bool bitDeposit = true, size_t chunkBytes = 64 << 10) {
    return DecodeProgressiveJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(),
                                 {threads, bitDeposit, chunkBytes});
}

::testing::AssertionResult Same(const JpegCoefficients& seen, const JpegCoefficients& expected) {
    // The number of components is compared before anything is indexed, because the loop below uses
    // one index for both lists.
    if (seen.width != expected.width || seen.height != expected.height || seen.maxH != expected.maxH ||
        seen.maxV != expected.maxV || seen.components.size() != expected.components.size())
        return ::testing::AssertionFailure() << "another frame";
    for (size_t c = 0; c < seen.components.size(); ++c) {
        const auto& a = seen.components[c];
        const auto& b = expected.components[c];
        // The stored sides count as well as the visible ones: stride and rows are compared
        // exactly, so a decoder that pads its planes differently from libjpeg fails here even when
        // the picture would look the same.
        if (a.h != b.h || a.v != b.v || a.blocksWide != b.blocksWide || a.blocksHigh != b.blocksHigh ||
            a.stride != b.stride || a.rows != b.rows)
            return ::testing::AssertionFailure() << "component " << c << " has other sides";
        if (a.quant != b.quant) return ::testing::AssertionFailure() << "component " << c << " has another quantiser";
        // Equal sizes are needed before the loop reads both arrays at the same index.
        if (a.coefficients.size() != b.coefficients.size())
            return ::testing::AssertionFailure() << "component " << c << " holds another number of blocks";
        // Blocks lie one after another, 64 coefficients each, so index 130 is reported as block 2,
        // coefficient 2. The first difference ends the comparison.
        for (size_t i = 0; i < a.coefficients.size(); ++i)
            if (a.coefficients[i] != b.coefficients[i])
                return ::testing::AssertionFailure()
                       << "component " << c << ", block " << i / 64 << ", coefficient " << i % 64 << " is "
                       << a.coefficients[i] << ", not " << b.coefficients[i];
    }
    return ::testing::AssertionSuccess();
}

// Several steps of successive approximation on the DC and AC terms, the
// luma's band split in two.
const jpeg_scan_info kManySteps[] = {
    {3, {0, 1, 2}, 0, 0, 0, 2},  {1, {0}, 1, 5, 0, 3},   {1, {2}, 1, 63, 0, 2},  {1, {1}, 1, 63, 0, 2},
    {1, {0}, 6, 63, 0, 3},       {3, {0, 1, 2}, 0, 0, 2, 1}, {1, {0}, 1, 63, 3, 2}, {1, {0}, 1, 63, 2, 1},
    {3, {0, 1, 2}, 0, 0, 1, 0},  {1, {1}, 1, 63, 2, 1},  {1, {2}, 1, 63, 2, 1},  {1, {1}, 1, 63, 1, 0},
    {1, {2}, 1, 63, 1, 0},       {1, {0}, 1, 9, 1, 0},   {1, {0}, 10, 63, 1, 0},
};
// Each component's DC terms in a scan of its own, refined the same way;
// the bands in three.
const jpeg_scan_info kEachAlone[] = {
    {1, {0}, 0, 0, 0, 1},  {1, {1}, 0, 0, 0, 1},  {1, {2}, 0, 0, 0, 1},   {1, {0}, 1, 2, 0, 1},
    {1, {0}, 3, 20, 0, 1}, {1, {0}, 21, 63, 0, 1}, {1, {1}, 1, 63, 0, 0},  {1, {2}, 1, 63, 0, 0},
    {1, {0}, 0, 0, 1, 0},  {1, {2}, 0, 0, 1, 0},  {1, {1}, 0, 0, 1, 0},   {1, {0}, 1, 63, 1, 0},
};

// The DC terms, then each of the luma's AC coefficients alone, then the
// chroma's in one band each: 66 scans, as a program writes them that gives
// each coefficient a scan of its own.
const auto kOneEach = [] {
    std::array<jpeg_scan_info, 66> scans{};
    scans[0] = {3, {0, 1, 2}, 0, 0, 0, 0};
    for (int k = 1; k < 64; ++k) scans[static_cast<size_t>(k)] = {1, {0}, k, k, 0, 0};
    scans[64] = {1, {1}, 1, 63, 0, 0};
    scans[65] = {1, {2}, 1, 63, 0, 0};
    return scans;
}();

struct Case {
    Coding coding;
    int width, height;
};
const Case kCodings[] = {
    {{"4:2:0", false, 2, 2, 0, true, false}, 203, 157},
    {{"4:4:4", false, 1, 1, 0, true, false}, 203, 157},
    {{"4:2:2", false, 2, 1, 0, true, false}, 203, 157},
    {{"4:4:0", false, 1, 2, 0, true, false}, 203, 157},
    {{"4:1:1", false, 4, 1, 0, true, false}, 203, 157},
    {{"grey", true, 1, 1, 0, true, false}, 203, 157},
    {{"grey, sampled 2x2 in its header", true, 2, 2, 0, true, false}, 203, 157},
    {{"one pixel", false, 2, 2, 0, true, false}, 1, 1},
    {{"17x9", false, 2, 2, 0, true, false}, 17, 9},
    {{"333x211", false, 2, 2, 0, true, false}, 333, 211},
    {{"a restart after each unit", false, 2, 2, 1, true, false}, 203, 157},
    {{"a restart every seven units", false, 2, 1, 7, true, false}, 203, 157},
    {{"optimized tables, one for each scan", false, 2, 2, 0, true, true}, 203, 157},
    {{"optimized tables and restarts", false, 2, 2, 5, true, true}, 203, 157},
    {{"many steps of approximation", false, 2, 2, 0, true, true, kManySteps, std::size(kManySteps)}, 203, 157},
    {{"many steps, restarts", false, 2, 2, 3, true, false, kManySteps, std::size(kManySteps)}, 203, 157},
    {{"each DC alone, bands in three", false, 2, 2, 0, true, true, kEachAlone, std::size(kEachAlone)}, 203, 157},
    {{"each DC alone, restarts", false, 1, 1, 2, true, true, kEachAlone, std::size(kEachAlone)}, 77, 51},
    {{"quality 100", false, 2, 2, 0, true, true, nullptr, 0, 100}, 203, 157},
    {{"quality 5, long runs of ends of band", false, 2, 2, 0, true, true, nullptr, 0, 5}, 640, 480},
    {{"quality 5, long runs cut by restarts", false, 2, 2, 40, true, false, nullptr, 0, 5}, 640, 480},
    {{"a coefficient a scan, 66 scans", false, 2, 2, 0, true, true, kOneEach.data(), kOneEach.size()}, 203, 157},
};

// Takes a whole case, so that a test can write one in braces at the call.
std::string Encode(const Case& c) {
    return testing::Encode(testing::PhotoLike(c.width, c.height), c.width, c.height, c.coding);
}

// On one thread and on several, with the processor's bit deposit (where it
// has one) and without, the file read in chunks of any size (the smallest
// end within codes, stuffed bytes and markers).
TEST(ProgressiveJpegTest, GivesLibjpegsCoefficientsHoweverItRuns) {
    // One way to run the decoder. Runs that don't name a chunk size get the same 65536 bytes as
    // Decode's default.
    struct Run {
        int threads;
        bool bitDeposit;
        size_t chunkBytes = 64 << 10;
    };
    for (const Case& c : kCodings) {
        SCOPED_TRACE(c.coding.name);
        const std::string jpeg = Encode(c);
        // libjpeg's answer is worked out once for each coding, and all the runs are held against
        // it, so they are held against one another too.
        const JpegCoefficients expected = testing::LibjpegCoefficients(jpeg);
        // The thread counts, the bit deposit and the chunk sizes are mixed rather than fully
        // crossed. Chunks of 16 and 17 bytes put the boundaries at different places in the same
        // file, with one thread and with three.
        for (const Run run : {Run{1, true}, Run{4, true}, Run{0, true}, Run{1, false}, Run{3, false}, Run{1, true, 16},
                              Run{3, false, 17}, Run{4, true, 1000}}) {
            SCOPED_TRACE(::testing::Message() << run.threads << " threads, bit deposit " << run.bitDeposit << ", chunks of "
                                              << run.chunkBytes);
            const ProgressiveJpeg decoded = Decode(jpeg, run.threads, run.bitDeposit, run.chunkBytes);
            // Coefficients are only worth comparing once the outcome is Decoded, so another
            // outcome ends the test, while a difference in coefficients lets the remaining runs go
            // on.
            ASSERT_EQ(decoded.outcome, Outcome::Decoded);
            EXPECT_TRUE(Same(decoded.coefficients, expected));
        }
    }
}

// The length of the segment at `at`, as its header gives it.
size_t Length(std::string_view jpeg, size_t at) {
    // The bytes are made unsigned before they are joined, since a plain char may be negative. The
    // length counts its own two bytes but not the marker's: 00 0C gives 12, and the next segment
    // starts at `at` + 14. Both length bytes must lie inside the file.
    return static_cast<size_t>(static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
}

// Where a scan's entropy-coded data ends: the next marker that is not a
// restart.
size_t DataEnd(std::string_view jpeg, size_t at) {
    // FF 00 is a stuffed data byte, and the mask lets D0 to D7 pass as restarts: D7 & F8 is D0,
    // but D9 & F8 is D8, which stops the search. Without such a marker the search stops at the
    // last byte.
    while (at + 1 < jpeg.size() &&
           !(static_cast<uint8_t>(jpeg[at]) == 0xFF && static_cast<uint8_t>(jpeg[at + 1]) != 0 &&
             (static_cast<uint8_t>(jpeg[at + 1]) & 0xF8) != 0xD0))
        ++at;
    return at;
}

// Where the `skip`+1st segment with `marker` starts (its 0xFF); npos when
// there is none.
size_t Segment(std::string_view jpeg, uint8_t marker, int skip = 0) {
    // Starts behind the two bytes of the start marker. Four bytes must be left so that the length
    // can be read, which also ends the walk at the closing marker, as that has no length.
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        const auto code = static_cast<uint8_t>(jpeg[at + 1]);
        // `skip` is counted down only on a matching marker, so with `skip` 1 the first match
        // lowers it to 0 and the second is returned.
        if (code == marker && skip-- == 0) return at;
        at += 2 + Length(jpeg, at);
        // A scan's length covers only its header. The entropy-coded data behind it has no length
        // and must be searched through, or the walk would take data for the next segment.
        if (code == 0xDA) at = DataEnd(jpeg, at);
    }
    return std::string_view::npos;
}

// `jpeg` without its scan `index` (from 0), or with it twice.
std::string WithoutScan(std::string_view jpeg, int index) {
    // The scan's header and data go, but tables placed before or after it stay, so the later scans
    // keep theirs. The scan must exist, as npos isn't checked here.
    const size_t scan = Segment(jpeg, 0xDA, index);
    return std::string(jpeg).erase(scan, DataEnd(jpeg, scan + 2 + Length(jpeg, scan)) - scan);
}
std::string WithScanTwice(std::string_view jpeg, int index) {
    // The copy goes directly behind the original, before any new tables, so both are read with the
    // same ones.
    const size_t scan = Segment(jpeg, 0xDA, index), end = DataEnd(jpeg, scan + 2 + Length(jpeg, scan));
    return std::string(jpeg).insert(end, jpeg.substr(scan, end - scan));
}

// Overwrites without changing the length, so offsets found in the original still hold when calls
// are nested. Zero bytes need a string with an explicit length, because a plain literal ends at
// the first of them.
std::string Patched(std::string_view jpeg, size_t at, std::string_view bytes) {
    std::string patched(jpeg);
    patched.replace(at, bytes.size(), bytes);
    return patched;
}

// Moves everything from `at` onwards, so offsets behind it no longer fit the result.
std::string Inserted(std::string_view jpeg, size_t at, std::string_view bytes) {
    std::string patched(jpeg);
    patched.insert(at, bytes);
    return patched;
}

TEST(ProgressiveJpegTest, LeavesAnythingElseAndAnythingBrokenToLibjpeg) {
    const Case simple = {{"4:2:0", false, 2, 2, 0, true, false}, 96, 64};
    const std::string jpeg = Encode(simple);
    ASSERT_EQ(Decode(jpeg).outcome, Outcome::Decoded);
    const size_t frame = Segment(jpeg, 0xC2), dcScan = Segment(jpeg, 0xDA), acScan = Segment(jpeg, 0xDA, 1);
    ASSERT_NE(frame, std::string::npos);
    ASSERT_NE(acScan, std::string::npos);
    const size_t acData = acScan + 2 + Length(jpeg, acScan);
    const Case restarts = {{"restarts", false, 2, 2, 1, true, false}, 96, 64};
    const std::string restarted = Encode(restarts);
    const size_t restart = restarted.find("\xff\xd1", Segment(restarted, 0xDA));
    ASSERT_NE(restart, std::string::npos);
    // The first AC scan's header (one component) given two components.
    std::string twoComponents(jpeg.substr(0, acScan));
    twoComponents += std::string("\xff\xda\x00\x0a\x02", 5) + jpeg.substr(acScan + 5, 2) + "\x02\x11" +
                     jpeg.substr(acScan + 7, std::string::npos);
    // Every luma coefficient in a scan of its own, and then refined so.
    std::vector<jpeg_scan_info> script = {{3, {0, 1, 2}, 0, 0, 0, 1}};
    for (int k = 1; k < 64; ++k) script.push_back({1, {0}, k, k, 0, 1});
    script.push_back({1, {1}, 1, 63, 0, 0});
    script.push_back({1, {2}, 1, 63, 0, 0});
    script.push_back({3, {0, 1, 2}, 0, 0, 1, 0});
    for (int k = 1; k < 40; ++k) script.push_back({1, {0}, k, k, 1, 0});
    const Coding many = {"many scans", false, 1, 1, 0, true, false, script.data(), static_cast<int>(script.size())};
    const Coding stepped = {"many steps", false, 2, 2, 0, true, false, kManySteps, std::size(kManySteps)};
    static const jpeg_scan_info kNoRefinement[] = {
        {3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}, {1, {1}, 1, 63, 0, 0}, {1, {2}, 1, 63, 0, 0}};
    const Coding plain = {"no refinement", false, 2, 2, 0, true, false, kNoRefinement, std::size(kNoRefinement)};
    const std::string adobe("\xff\xee\x00\x0e" "Adobe\x00\x64\x00\x00\x00\x00\x00", 16);
    struct Declined {
        const char* name;
        std::string jpeg;
    };
    // The DC scan's components in another order than the frame's.
    std::string reordered = jpeg;
    std::swap_ranges(reordered.begin() + static_cast<std::ptrdiff_t>(dcScan + 5),
                     reordered.begin() + static_cast<std::ptrdiff_t>(dcScan + 7),
                     reordered.begin() + static_cast<std::ptrdiff_t>(dcScan + 7));
    // The first AC scan's data followed by a few bytes no block wants.
    const size_t acEnd = DataEnd(jpeg, acData);
    static const jpeg_scan_info kStopsShort[] = {
        {3, {0, 1, 2}, 0, 0, 0, 1}, {1, {0}, 1, 63, 0, 0}, {1, {1}, 1, 63, 0, 0}, {1, {2}, 1, 63, 0, 0}};
    const Coding stopsShort = {"the DC's last bit never read", false, 2, 2, 0, true, false, kStopsShort,
                               std::size(kStopsShort)};
    const Declined cases[] = {
        {"a scan's components in another order than the frame's", reordered},
        {"a scan that stops short of the last bit", Encode({stopsShort, 96, 64})},
        {"bytes no block wants after a scan's data", Inserted(jpeg, acEnd, "\x55\x55\x55\x55")},
        {"bytes no block wants before a restart", Inserted(restarted, restart, "\x55\x55")},
        {"a baseline JPEG", Encode({{"baseline", false, 2, 2, 0, false, false}, 96, 64})},
        {"arithmetic coding", Patched(jpeg, frame + 1, "\xca")},
        {"12 bits a sample", Patched(jpeg, frame + 4, "\x0c")},
        {"lossless", Patched(jpeg, frame + 1, "\xc3")},
        {"hierarchical", Patched(jpeg, frame + 1, "\xc6")},
        {"a sampling ratio that is not whole", Patched(Patched(jpeg, frame + 11, "\x32"), frame + 14, "\x21")},
        {"65535 x 65535 pixels claimed", Patched(jpeg, frame + 5, "\xff\xff\xff\xff")},
        {"the height given after the first scan", Patched(jpeg, frame + 5, std::string("\0\0", 2))},
        {"RGB as Adobe's segment says", Inserted(jpeg, 2, adobe)},
        {"YCCK as Adobe's segment says", Inserted(jpeg, 2, Patched(adobe, 15, "\x02"))},
        {"components named R, G and B",
         Patched(Patched(Patched(jpeg, frame + 10, "R"), frame + 13, "G"), frame + 16, "B")},
        {"a code no table has", Inserted(jpeg, acData, "\xff\x00\xff\x00\xff\x00")},
        {"a restart marker out of turn", Patched(restarted, restart, "\xff\xd4")},
        {"an AC scan of two components", twoComponents},
        {"the DC terms refined before they are first read", Patched(jpeg, dcScan + 1 + Length(jpeg, dcScan), "\x10")},
        {"a band refined before it is first read", WithoutScan(Encode({stepped, 64, 48}), 4)},
        {"a band read first twice", WithScanTwice(jpeg, 1)},
        {"AC terms before any DC terms", WithoutScan(Encode({plain, 64, 48}), 0)},
        {"more scans than any camera or program writes", testing::Encode(testing::PhotoLike(32, 32), 32, 32, many)},
        {"a marker amid the entropy-coded data",
         Inserted(jpeg, acData + 4, std::string("\xff\xdc\x00\x04\x00\x40", 6))},
        {"no end", jpeg.substr(0, jpeg.size() - 2)},
        {"a small file that claims a big picture", Patched(jpeg, frame + 5, "\x3e\x80\x3e\x80")},
        {"a PNG", "\x89PNG\r\n\x1a\n"},
        {"nothing", ""},
    };
    for (const Declined& c : cases) {
        SCOPED_TRACE(c.name);
        for (int threads : {1, 4}) EXPECT_EQ(Decode(c.jpeg, threads).outcome, Outcome::NotHandled);
    }
}

// Cut anywhere, a file is left to libjpeg, which shows it where it was cut
// between scans and refuses it where amid one.
TEST(ProgressiveJpegTest, AFileCutShortIsLeftToLibjpeg) {
    // The pictures are small because each file is decoded once for every length it can be cut to.
    const Case cases[] = {
        {{"4:2:0", false, 2, 2, 0, true, true}, 48, 32},
        {{"restarts, many steps", false, 2, 2, 2, true, false, kManySteps, std::size(kManySteps)}, 40, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coding.name);
        const std::string jpeg = Encode(c);
        ASSERT_EQ(Decode(jpeg).outcome, Outcome::Decoded);
        // The loop stops one byte short of the whole file, so even half an end marker is tried.
        // Odd lengths run on three threads and even ones on one, and multiples of 3 go without bit
        // deposit, so any six lengths in a row cover all four combinations.
        for (size_t length = 0; length < jpeg.size(); ++length)
            ASSERT_EQ(Decode(std::string_view(jpeg).substr(0, length), length % 2 ? 3 : 1, length % 3 != 0).outcome,
                      Outcome::NotHandled)
                << "cut at " << length;
    }
}

// The file as a reader of it sees it: `jpeg`, but for what `serve` changes
// of each read (the read's offset, the bytes it gave, and how many).
template <typename Serve>
ProgressiveJpeg DecodeServed(std::string_view jpeg, int threads, const Serve& serve) {
    // Chunks of 16 bytes split even a small file into many reads, which gives the tests many
    // places to interfere. With several threads `serve` may be called from more than one at once,
    // so what it counts with must be atomic.
    return DecodeProgressiveJpeg(
        [&](uint64_t offset, uint8_t* into, size_t count) -> size_t {
            // Reading at or past the end gives nothing. It is checked first because the
            // subtraction below would wrap around otherwise.
            if (offset >= jpeg.size()) return 0;
            const size_t got = std::min<size_t>(count, jpeg.size() - static_cast<size_t>(offset));
            std::memcpy(into, jpeg.data() + offset, got);
            // `serve` has the last word on the number of bytes reported, and may alter those
            // already copied.
            return serve(offset, into, got);
        },
        ProgressiveJpegOptions{threads, true, 16});
}

// A read that fails, at any point of either pass, leaves the file to libjpeg.
TEST(ProgressiveJpegTest, AFileThatReadsShortIsLeftToLibjpeg) {
    const Case c = {{"restarts, many steps", false, 2, 2, 2, true, false, kManySteps, std::size(kManySteps)}, 40, 24};
    const std::string jpeg = Encode(c);
    std::atomic<int> reads{0};
    // An undisturbed run counts the reads, which sets how many failures are tried below.
    ASSERT_EQ(DecodeServed(jpeg, 1, [&](uint64_t, uint8_t*, size_t got) { return ++reads, got; }).outcome,
              Outcome::Decoded);
    // The count comes from one thread but bounds the failures on three as well, so the test relies
    // on three threads making no fewer reads.
    for (const int threads : {1, 3})
        for (int failing = 0; failing < reads.load(); ++failing) {
            std::atomic<int> read{0};
            // Exactly one read gets the failing number, whichever thread makes it, and reports
            // half its bytes: 16 become 8.
            const auto serve = [&](uint64_t, uint8_t*, size_t got) { return read++ == failing ? got / 2 : got; };
            ASSERT_EQ(DecodeServed(jpeg, threads, serve).outcome, Outcome::NotHandled)
                << "read " << failing << " on " << threads << " threads";
        }
}

// A file that changes between the pass that finds its scans and the scans'
// own reading of their bytes is said to have changed: never the coefficients
// of neither, nor left to libjpeg's reading of it, a third one.
TEST(ProgressiveJpegTest, AFileThatChangesWhileItIsReadIsSaidToHaveChanged) {
    const Case c = {{"4:2:0, restarts", false, 2, 2, 3, true, true}, 48, 32};
    const std::string jpeg = Encode(c);
    const JpegCoefficients expected = testing::LibjpegCoefficients(jpeg);
    for (const int threads : {1, 3})
        for (size_t changed = 0; changed < jpeg.size(); ++changed) {
            // Each byte is read once by the first pass, and once more by its
            // scan: from then on it reads otherwise.
            std::atomic<int> reads{0};
            const auto serve = [&](uint64_t offset, uint8_t* into, size_t got) {
                if (changed >= offset && changed < offset + got && reads++ > 0) into[changed - offset] ^= 0x10;
                return got;
            };
            const ProgressiveJpeg decoded = DecodeServed(jpeg, threads, serve);
            SCOPED_TRACE(::testing::Message() << "byte " << changed << " changed, " << threads << " threads");
            if (reads.load() > 1)
                ASSERT_EQ(decoded.outcome, Outcome::Changed);
            else
                ASSERT_TRUE(decoded.outcome == Outcome::Decoded && Same(decoded.coefficients, expected));
        }
}

// libjpeg's verdict on a JPEG: whether it reads every scan without an
// error or a warning of damage (as the program takes its warnings), and
// then its coefficients.
struct LibjpegVerdict {
    bool clean = false;
    JpegCoefficients coefficients;
};

struct VerdictErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

LibjpegVerdict LibjpegReads(const std::string& jpeg) {
    {
        jpeg_decompress_struct info{};
        VerdictErrors errors{};
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = [](j_common_ptr common) {
            std::longjmp(reinterpret_cast<VerdictErrors*>(common->err)->jump, 1);
        };
        errors.manager.emit_message = [](j_common_ptr common, int level) {
            static const int kDamage[] = {JWRN_ARITH_BAD_CODE, JWRN_BOGUS_PROGRESSION, JWRN_EXTRANEOUS_DATA,
                                          JWRN_HIT_MARKER,     JWRN_HUFF_BAD_CODE,     JWRN_JPEG_EOF,
                                          JWRN_MUST_RESYNC};
            if (level < 0 && std::find(std::begin(kDamage), std::end(kDamage), common->err->msg_code) != std::end(kDamage))
                std::longjmp(reinterpret_cast<VerdictErrors*>(common->err)->jump, 1);
        };
        jpeg_create_decompress(&info);
        if (setjmp(errors.jump)) {
            jpeg_destroy_decompress(&info);
            return {};
        }
        info.mem->max_memory_to_use = 512L << 20;
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
        jpeg_read_header(&info, TRUE);
        jpeg_read_coefficients(&info);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
    return {true, testing::LibjpegCoefficients(jpeg)};
}

// The JPEGs of the fuzz seeds and the fixtures, and of each of them: cut at
// each scan's end and amid its data, each scan's components in other orders,
// and bytes changed here and there (a bit of each of 256 bytes).
std::vector<std::pair<std::string, std::string>> DifferentialCases() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* folder : {"progressive_jpeg", "picture_decoder"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(HINATAMADO_FUZZ_CORPUS) + "/" + folder))
            if (entry.path().extension() == ".jpg")
                files.emplace_back(entry.path().filename().string(), testing::ReadFileBytes(entry.path().string()));
    for (std::string_view fixture :
         {testing::kJpegGrey, testing::kJpegProgressive, testing::kJpegProgressiveDcAlone,
          testing::kJpegProgressiveRefinedRestarts, testing::kJpegScanEach})
        files.emplace_back("fixture of " + std::to_string(fixture.size()) + " bytes", std::string(fixture));
    files.emplace_back("a photo, 4:2:0", Encode({{"4:2:0", false, 2, 2, 3, true, true}, 48, 32}));
    files.emplace_back("a photo, many steps", Encode({{"steps", false, 2, 2, 0, true, false, kManySteps,
                                                       std::size(kManySteps)}, 40, 24}));
    std::vector<std::pair<std::string, std::string>> cases;
    uint32_t seed = 7;
    for (const auto& [name, jpeg] : files) {
        cases.emplace_back(name, jpeg);
        for (size_t at = 2; at + 4 <= jpeg.size();) {
            const auto code = static_cast<uint8_t>(jpeg[at + 1]);
            if (jpeg[at] != '\xff' || code == 0xD9) break;
            const size_t end = code == 0xDA ? DataEnd(jpeg, at + 2 + Length(jpeg, at)) : at + 2 + Length(jpeg, at);
            if (code == 0xDA) {
                cases.emplace_back(name + ", cut after a scan", jpeg.substr(0, end));
                cases.emplace_back(name + ", cut amid a scan", jpeg.substr(0, (at + end) / 2));
                const int count = static_cast<uint8_t>(jpeg[at + 4]);
                for (int rotation = 1; rotation < count && at + 5 + 2 * count <= jpeg.size(); ++rotation) {
                    std::string turned = jpeg;
                    for (int i = 0; i < count; ++i)
                        turned.replace(at + 5 + 2 * static_cast<size_t>(i), 2,
                                       jpeg.substr(at + 5 + 2 * static_cast<size_t>((i + rotation) % count), 2));
                    cases.emplace_back(name + ", a scan's components turned by " + std::to_string(rotation), turned);
                    std::string swapped = jpeg;
                    swapped.replace(at + 5, 4, jpeg.substr(at + 7, 2) + jpeg.substr(at + 5, 2));
                    cases.emplace_back(name + ", a scan's first two components swapped", swapped);
                }
            }
            at = end;
        }
        for (int i = 0; i < 256; ++i) {
            std::string changed = jpeg;
            seed = seed * 1103515245 + 12345;
            const size_t at = (seed >> 8) % changed.size();
            changed[at] = static_cast<char>(changed[at] ^ (1 << (seed >> 28 & 7)));
            cases.emplace_back(name + ", byte " + std::to_string(at) + " changed", changed);
        }
    }
    return cases;
}

// The program's own reader shows a JPEG only where libjpeg reads it whole
// and sound, and then with libjpeg's coefficients.
TEST(ProgressiveJpegTest, DecodesOnlyWhatLibjpegReadsWholeAndAsLibjpegReadsIt) {
    int decoded = 0;
    for (const auto& [name, jpeg] : DifferentialCases()) {
        const ProgressiveJpeg own = Decode(jpeg, name.size() % 2 ? 1 : 3);
        if (own.outcome != Outcome::Decoded) continue;
        ++decoded;
        SCOPED_TRACE(name);
        const LibjpegVerdict libjpeg = LibjpegReads(jpeg);
        ASSERT_TRUE(libjpeg.clean) << "libjpeg refuses it, or warns of damage";
        EXPECT_TRUE(Same(own.coefficients, libjpeg.coefficients));
    }
    EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace hinatamado
