// The baseline JPEG reader against libjpeg's own reading of the same file:
// every coefficient of every block (those that pad whole MCUs too) and the
// quantisers, for the codings cameras and programs write, however the data is
// split between threads; and the files it leaves to libjpeg.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/freedesktop/pictures/BaselineJpeg.h"
#include "tests/support/LibjpegCoefficients.h"
#include "tests/support/LibjpegOracle.h"

namespace hinatamado {
namespace {

using platform::freedesktop::BaselineJpegOptions;
using platform::freedesktop::BaselineJpegOutcome;
using platform::freedesktop::DecodeBaselineJpeg;
using platform::freedesktop::DecodeBaselineJpegBands;
using platform::freedesktop::JpegCoefficients;
using platform::freedesktop::JpegComponent;
using testing::Coding;

// Points into the string itself, so the string must outlive the decoding.
const auto* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string Photo(int width, int height, const Coding& coding) {
    return testing::Encode(testing::PhotoLike(width, height), width, height, coding);
}

// Where two readings first differ, or "" where they are the same.
std::string Difference(const JpegCoefficients& a, const JpegCoefficients& b) {
    // Shapes are compared before contents: the loops below index both readings with the counts of
    // the first.
    if (a.width != b.width || a.height != b.height || a.maxH != b.maxH || a.maxV != b.maxV ||
        a.components.size() != b.components.size())
        return "picture";
    for (size_t c = 0; c < a.components.size(); ++c) {
        const JpegComponent &x = a.components[c], &y = b.components[c];
        const std::string name = "component " + std::to_string(c) + ": ";
        if (x.h != y.h || x.v != y.v || x.blocksWide != y.blocksWide || x.blocksHigh != y.blocksHigh ||
            x.stride != y.stride || x.rows != y.rows)
            return name + "shape";
        if (x.quant != y.quant) return name + "quantiser";
        if (x.coefficients.size() != y.coefficients.size()) return name + "size";
        // A block has 64 coefficients, so i = 130 is reported as block 2, coefficient 2. Blocks
        // are counted through the stored array, padding included. The value of the first reading
        // comes before "for", that of the second after it.
        for (size_t i = 0; i < x.coefficients.size(); ++i)
            if (x.coefficients[i] != y.coefficients[i])
                return name + "block " + std::to_string(i / 64) + " coefficient " + std::to_string(i % 64) + ": " +
                       std::to_string(x.coefficients[i]) + " for " + std::to_string(y.coefficients[i]);
    }
    return "";
}

// A failed decoding is recorded but does not stop the test, since ASSERT cannot be used in a
// function that returns a value. The comparison that follows then works on whatever was filled in.
JpegCoefficients Whole(const std::string& jpeg, const BaselineJpegOptions& options = {}) {
    JpegCoefficients whole;
    EXPECT_EQ(DecodeBaselineJpeg(Bytes(jpeg), jpeg.size(), whole, options), BaselineJpegOutcome::Decoded);
    return whole;
}

// The bands joined again, each held row checked against the whole.
JpegCoefficients Joined(const std::string& jpeg, int bandRows, const JpegCoefficients& whole,
                        const BaselineJpegOptions& options = {}) {
    // The copy supplies shape and quantisers only. Its coefficients are overwritten with -1, so a
    // block that no band delivers shows up as a difference from the whole.
    JpegCoefficients joined = whole;
    for (JpegComponent& c : joined.components) std::fill(c.coefficients.begin(), c.coefficients.end(), int16_t{-1});
    const bool grey = whole.components.size() == 1;
    // With a single component an MCU is one block of 8x8, whatever sampling factors the file
    // states. Otherwise it is as high as the largest vertical factor: 16 pixels in 4:2:0.
    const int mcuPixels = grey ? 8 : 8 * whole.maxV;
    // Rounded up for a last row that is only partly filled: 211 pixels make 14 rows of 16, or 27
    // rows of 8.
    const int mcuRows = (whole.height + mcuPixels - 1) / mcuPixels;
    std::mutex mutex;
    std::vector<int> seen(static_cast<size_t>(mcuRows), 0);
    const auto outcome = DecodeBaselineJpegBands(
        Bytes(jpeg), jpeg.size(), bandRows,
        [&](const JpegCoefficients& part, int first, int rows) {
            // Bands may arrive from several threads at once; the lock guards both joined and seen.
            std::lock_guard lock(mutex);
            // Besides its own rows a band holds one MCU row of each neighbour, where there is one.
            // The first band has none above and the last none below.
            const int above = first > 0 ? 1 : 0, below = first + rows < mcuRows ? 1 : 0;
            const int held = above + rows + below;
            EXPECT_EQ(part.width, whole.width);
            // The height in pixels of what the band holds, cut at the picture's edge. At 211
            // pixels in 4:2:0, MCU rows 0 to 6 with one below give 128 - 0 = 128; rows 7 to 13
            // with one above give 211 - 96 = 115.
            EXPECT_EQ(part.height, std::min(whole.height, (first + rows + below) * mcuPixels) -
                                       (first - above) * mcuPixels);
            ASSERT_EQ(part.components.size(), whole.components.size());
            for (size_t c = 0; c < whole.components.size(); ++c) {
                const JpegComponent &from = part.components[c], &all = whole.components[c];
                // top is the block row of the whole at which the band's row 0 lies. For a band
                // from MCU row 7 in 4:2:0 that is 6 * 2 = 12 in the first component and 6 in the
                // others.
                const int mcuHigh = grey ? 1 : all.v, top = (first - above) * mcuHigh;
                EXPECT_EQ(from.stride, all.stride);
                EXPECT_EQ(from.quant, all.quant);
                EXPECT_EQ(from.blocksHigh, std::min(all.blocksHigh, top + held * mcuHigh) - top);
                // A band that reaches the last MCU row holds everything stored from top on; any
                // other holds exactly its MCU rows.
                const int rowsHeld = first + rows + below == mcuRows ? all.rows - top : held * mcuHigh;
                ASSERT_EQ(from.rows, rowsHeld);
                for (int y = 0; y < from.rows; ++y)
                    for (int x = 0; x < from.stride; ++x) {
                        // The band's own rows are copied into joined, while the neighbours' rows
                        // are only compared with the whole: copying them could hide a band that
                        // failed to deliver its own. In the last band every row from its own first
                        // one on counts as its own. A block is 64 values of 16 bits, hence 128
                        // bytes.
                        const bool own = y >= above * mcuHigh && (y < (above + rows) * mcuHigh || !below);
                        if (own)
                            std::memcpy(joined.components[c].Block(x, top + y), from.Block(x, y), 128);
                        else
                            ASSERT_EQ(std::memcmp(all.Block(x, top + y), from.Block(x, y), 128), 0);
                    }
            }
            // Reached only if no ASSERT above has failed, as ASSERT leaves just this callback. A
            // band given up halfway therefore also shows as an unseen row below.
            for (int r = first; r < first + rows; ++r) ++seen[static_cast<size_t>(r)];
        },
        options);
    EXPECT_EQ(outcome, BaselineJpegOutcome::Decoded);
    // Each MCU row must be delivered as a band's own exactly once, neither left out nor repeated.
    for (int n : seen) EXPECT_EQ(n, 1);
    return joined;
}

// The tests below pick codings by position, so a new one belongs at the end.
const Coding kCodings[] = {
    {"4:2:0", false, 2, 2, 0, false, false},
    {"4:2:2", false, 2, 1, 0, false, false},
    {"4:4:4", false, 1, 1, 0, false, false},
    {"4:4:0", false, 1, 2, 0, false, false},
    {"4:1:1", false, 4, 1, 0, false, false},
    {"grey", true, 1, 1, 0, false, false},
    {"grey in 2x2", true, 2, 2, 0, false, false},
    {"4:2:0 optimised", false, 2, 2, 0, false, true},
    {"4:2:0 quality 50", false, 2, 2, 0, false, false, nullptr, 0, 50},
    {"4:4:4 quality 100", false, 1, 1, 0, false, false, nullptr, 0, 100},
    {"grey optimised quality 100", true, 1, 1, 0, false, true, nullptr, 0, 100},
};

TEST(BaselineJpegTest, ReadsWhatLibjpegReads) {
    // 1x1 is almost all padding. 17x9 goes one pixel past a block edge both ways: in 4:2:0 that
    // makes two MCUs across, the second holding a single column of the picture.
    const std::pair<int, int> sizes[] = {{1, 1}, {17, 9}, {333, 211}, {1920, 1080}};
    for (const Coding& coding : kCodings)
        for (auto [width, height] : sizes) {
            SCOPED_TRACE(std::string(coding.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            const std::string jpeg = Photo(width, height, coding);
            EXPECT_EQ(Difference(Whole(jpeg), testing::LibjpegCoefficients(jpeg)), "");
        }
}

// Enough data for the parts and threads the decoder picks by itself.
TEST(BaselineJpegTest, ReadsLargePicturesOnManyThreads) {
    const struct {
        Coding coding;
        int width, height;
    } pictures[] = {{kCodings[0], 3000, 2000}, {kCodings[0], 4001, 1203}, {kCodings[2], 2400, 1600},
                    {kCodings[5], 3000, 2000}, {kCodings[8], 3000, 2000}};
    for (const auto& [coding, width, height] : pictures) {
            SCOPED_TRACE(std::string(coding.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            const std::string jpeg = Photo(width, height, coding);
            // A precondition: the options leave the split to the decoder, and a file too small to
            // be split would leave met at 0.
            ASSERT_GT(jpeg.size(), 400u * 1024);
            int met = 0;
            BaselineJpegOptions options;
            options.met = &met;
            const JpegCoefficients whole = Whole(jpeg, options);
            EXPECT_EQ(Difference(whole, testing::LibjpegCoefficients(jpeg)), "");
            // Shows that decoders working on different parts did fall in step; equal coefficients
            // alone would also come from a decoding that never ran in parallel.
            EXPECT_GT(met, 0);
            EXPECT_EQ(Difference(Joined(jpeg, 5, whole), whole), "");
        }
}

TEST(BaselineJpegTest, BandsJoinedAreTheWhole) {
    // 4:2:0 and 4:4:0 have two block rows in an MCU, while grey in 2x2 states two but has one.
    // Bands of 1000 exceed the 14 or 27 MCU rows of this picture, so one band holds it all and has
    // no neighbours.
    for (const Coding& coding : {kCodings[0], kCodings[3], kCodings[6]})
        for (int bandRows : {1, 2, 7, 1000})
            for (int threads : {1, 3}) {
                SCOPED_TRACE(std::string(coding.name) + " bands of " + std::to_string(bandRows) + " on " +
                             std::to_string(threads));
                const std::string jpeg = Photo(333, 211, coding);
                const JpegCoefficients whole = Whole(jpeg);
                BaselineJpegOptions options;
                options.threads = threads;
                options.parts = threads;
                EXPECT_EQ(Difference(Joined(jpeg, bandRows, whole, options), whole), "");
            }
}

// Parts far smaller than the decoders need to fall in step, so that some
// meet and some are decoded by the decoder before; and none meeting at all.
TEST(BaselineJpegTest, AnySplitOfTheDataReadsTheSame) {
    for (const Coding& coding : {kCodings[0], kCodings[1], kCodings[4], kCodings[5], kCodings[7]}) {
        const std::string jpeg = Photo(333, 211, coding);
        const JpegCoefficients truth = testing::LibjpegCoefficients(jpeg);
        // Summed over all splits, because in a single split with very small parts it may be that
        // none meet.
        int metAtAll = 0;
        for (int parts : {2, 7, 31, 64})
            for (int threads : {1, 4})
                for (bool synchronise : {true, false}) {
                    SCOPED_TRACE(std::string(coding.name) + " " + std::to_string(parts) + " parts on " +
                                 std::to_string(threads) + (synchronise ? "" : " never meeting"));
                    // Starts at a value no count can have, so a decoder that leaves it unset fails
                    // the check for 0 below.
                    int met = -1;
                    const BaselineJpegOptions options{parts, threads, synchronise, &met};
                    EXPECT_EQ(Difference(Whole(jpeg, options), truth), "");
                    if (!synchronise) EXPECT_EQ(met, 0);
                    metAtAll += met;
                }
        EXPECT_GT(metAtAll, 0) << coding.name;
    }
}

// Declared early for the next test; defined further down with the other helpers that search the
// file.
size_t ScanData(const std::string& jpeg);

// The threads take the stuffed zeros out of two chunks of the data each; a
// chunk may begin with the zero of a 0xFF at the end of the one before.
TEST(BaselineJpegTest, StuffedZerosSplitBetweenChunks) {
    int split = 0;
    // The picture's content does not matter here. Widths and thread counts vary only to move the
    // chunk borders until some fall just behind a 0xFF.
    for (int width : {333, 334, 335, 336})
        for (int threads = 2; threads <= 8; ++threads) {
            const std::string jpeg = Photo(width, 211, kCodings[2]);
            const size_t data = ScanData(jpeg), bytes = jpeg.size() - data;
            const size_t chunks = 2 * static_cast<size_t>(threads);
            bool splits = false;
            // Chunk c starts at data + bytes * c / chunks, so 1000 bytes on 2 threads have borders
            // at 250, 500 and 750, and bytes 249, 499 and 749 are looked at. This has to divide
            // the data as the decoder does, or the test no longer meets its case.
            for (size_t c = 1; c < chunks; ++c) splits |= jpeg[data + bytes * c / chunks - 1] == '\xFF';
            if (!splits) continue;
            ++split;
            SCOPED_TRACE(std::to_string(width) + " wide on " + std::to_string(threads));
            EXPECT_EQ(Difference(Whole(jpeg, {threads, threads, true, nullptr}), testing::LibjpegCoefficients(jpeg)), "");
        }
    // Without this the test would pass with nothing checked if no border fell behind a 0xFF.
    EXPECT_GT(split, 0);
}

TEST(BaselineJpegTest, WhatTheBandThrowsComesOutAfterTheWorkers) {
    const std::string jpeg = Photo(333, 211, kCodings[0]);
    const BaselineJpegOptions options{4, 4, true, nullptr};
    EXPECT_THROW(DecodeBaselineJpegBands(
                     Bytes(jpeg), jpeg.size(), 1,
                     [](const JpegCoefficients&, int first, int) {
                         // With one MCU row to a band this picture has 14 bands, so there is work
                         // both before and after the one that throws. An exception that left a
                         // worker thread would end the whole process; it has to reach the caller
                         // with its type kept.
                         if (first == 3) throw std::runtime_error("no room");
                     },
                     options),
                 std::runtime_error);
}

// The first marker `marker` and where it starts.
size_t Find(const std::string& jpeg, uint8_t marker) {
    const size_t at = jpeg.find(std::string{'\xFF', static_cast<char>(marker)});
    EXPECT_NE(at, std::string::npos);
    return at;
}

// Where the scan's entropy-coded data starts.
size_t ScanData(const std::string& jpeg) {
    const size_t sos = Find(jpeg, 0xDA);
    // The two bytes after the marker give the header's length, high byte first, counting
    // themselves but not the marker. Three components have a length of 12, so the data starts 14
    // bytes after sos. The casts keep bytes above 0x7F from turning negative.
    return sos + 2 + (uint8_t(jpeg[sos + 2]) << 8 | uint8_t(jpeg[sos + 3]));
}

// Also checks that a declined file leaves no components behind, and that splitting the work does
// not change the answer.
bool Declined(const std::string& jpeg) {
    JpegCoefficients whole;
    const bool declined = DecodeBaselineJpeg(Bytes(jpeg), jpeg.size(), whole) == BaselineJpegOutcome::NotHandled;
    if (declined) EXPECT_TRUE(whole.components.empty());
    // The same on many parts, and band by band.
    const BaselineJpegOptions options{9, 3, true, nullptr};
    EXPECT_EQ(DecodeBaselineJpeg(Bytes(jpeg), jpeg.size(), whole, options) == BaselineJpegOutcome::NotHandled,
              declined);
    return declined;
}

TEST(BaselineJpegTest, LeavesOtherCodingsToLibjpeg) {
    const Coding codings[] = {
        {"progressive", false, 2, 2, 0, true, false},
        {"restart every MCU", false, 2, 2, 1, false, false},
        {"restart every 20", true, 1, 1, 20, false, false},
    };
    for (const Coding& coding : codings) EXPECT_TRUE(Declined(Photo(64, 48, coding))) << coding.name;

    const std::string jpeg = Photo(64, 48, kCodings[0]);
    // Offsets from the marker's 0xFF: precision at 4, height at 5, width at 7, number of
    // components at 9, then three bytes for each component from 10, its id first.
    const size_t sof = Find(jpeg, 0xC0);
    std::string twelveBits = jpeg, arithmetic = jpeg, rgb = jpeg, adobe = jpeg, cmyk = jpeg;
    twelveBits[sof + 4] = 12;
    // 0xC9 marks a sequential frame with arithmetic coding in place of Huffman's.
    arithmetic[sof + 1] = '\xC9';
    for (int c = 0; c < 3; ++c) rgb[sof + 10 + 3 * c] = "RGB"[c];
    // Put right behind the start marker. The length 0x0E covers itself, the name and seven more
    // bytes, the last being the colour transform: 0 means that three components are RGB. The
    // literal is in two pieces because \x0E would otherwise take in the A and d of Adobe as hex
    // digits, and 16 is passed because it contains zero bytes.
    adobe.insert(2, std::string("\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00\x00", 16));
    cmyk[sof + 9] = 4;
    // Sides beyond the limits, or more blocks than the data could hold
    // (each takes two bits at least): declined before anything is allocated.
    std::string beyond = jpeg, tooMany = jpeg;
    beyond.replace(sof + 5, 4, "\xFF\xFF\xFF\xFF");
    // 0x3A98 is 15000. In 4:2:0 that makes over five million blocks, which at two bits each need
    // more than a megabyte, far beyond what this 64x48 file holds.
    tooMany.replace(sof + 5, 4, "\x3A\x98\x3A\x98");  // 15000x15000
    for (const std::string* file : {&twelveBits, &arithmetic, &rgb, &adobe, &cmyk, &beyond, &tooMany})
        EXPECT_TRUE(Declined(*file));
    std::string ycbcr = adobe;
    // The transform byte lies behind the start marker (2), the segment's marker and length (4) and
    // eleven bytes of name, version and flags. With 1 the file must be read, which shows that the
    // segment alone is no reason to decline.
    ycbcr[2 + 4 + 11] = 1;  // Adobe's YCbCr
    EXPECT_FALSE(Declined(ycbcr));
}

TEST(BaselineJpegTest, LeavesBrokenDataToLibjpeg) {
    const std::string jpeg = Photo(333, 211, kCodings[0]);
    // The scan's data is what lies between data and end; the last two bytes are the end marker.
    const size_t data = ScanData(jpeg), end = jpeg.size() - 2;
    // If the untouched file were declined, the checks below would pass without proving anything.
    ASSERT_FALSE(Declined(jpeg));
    // Cut anywhere, with or without the end marker.
    for (size_t length = data; length < end; length += 1 + (end - data) / 97) {
        EXPECT_TRUE(Declined(jpeg.substr(0, length))) << length;
        EXPECT_TRUE(Declined(jpeg.substr(0, length) + "\xFF\xD9")) << length;
    }
    // The smallest cut: only the last byte of data is gone and the end marker is in place.
    EXPECT_TRUE(Declined(jpeg.substr(0, end - 1) + "\xFF\xD9"));
    // 64 one bits hold no code: none is all ones.
    size_t middle = data + (end - data) / 2;
    while (jpeg[middle - 1] == '\xFF') ++middle;
    std::string badCode = jpeg;
    // Each pair stands for one data byte of eight ones, the zero being stuffing. A code has at
    // most 16 bits, so wherever the one before ends, the next starts within the ones. The length 2
    // is given because the literal contains a zero.
    for (int i = 0; i < 8; ++i) badCode.insert(middle, "\xFF\x00", 2);
    EXPECT_TRUE(Declined(badCode));
    // Markers in the midst of the data, such as a restart marker though no interval was declared,
    // or an end marker behind a fill byte.
    for (const char* marker : {"\xFF\xD0", "\xFF\xE1\x00\x02", "\xFF\xFF\xD9"}) {
        std::string marked = jpeg;
        marked.insert(middle, marker);
        EXPECT_TRUE(Declined(marked)) << int(uint8_t(marker[1]));
    }
    // Bytes left after the last MCU.
    std::string trailing = jpeg;
    trailing.insert(end, "\x12\x34");
    EXPECT_TRUE(Declined(trailing));
    // Any byte changed: declined, or read as libjpeg reads it.
    for (size_t at = 2; at < jpeg.size(); at += 1 + jpeg.size() / 301) {
        std::string changed = jpeg;
        // The mask is not zero, so the byte does change.
        changed[at] = static_cast<char>(changed[at] ^ 0x5A);
        JpegCoefficients whole;
        // Declining is accepted without further checks, since libjpeg then reads the file. Only a
        // reading the decoder claims as its own must match.
        if (DecodeBaselineJpeg(Bytes(changed), changed.size(), whole) == BaselineJpegOutcome::Decoded)
            EXPECT_EQ(Difference(whole, testing::LibjpegCoefficients(changed)), "") << at;
    }
}

}  // namespace
}  // namespace hinatamado
