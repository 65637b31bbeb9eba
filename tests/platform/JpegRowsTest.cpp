// The rows made of a JPEG's coefficients against libjpeg's own decoding of
// the same JPEG (its accurate integer DCT, its default upsampling), in every
// coding and at every scale libjpeg decodes to.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/freedesktop/pictures/JpegRows.h"
#include "tests/support/LibjpegCoefficients.h"
#include "tests/support/LibjpegOracle.h"

namespace hinatamado {
namespace {

using platform::freedesktop::JpegCoefficients;
using platform::freedesktop::MakeJpegRows;
using testing::Coding;

using testing::Libjpeg;
using testing::Picture;

// Rows first to end - 1, checking that they come in order, each once.
Picture Made(const JpegCoefficients& coefficients, int eighths, int first, int end, int threads = 0) {
    // The sides are those of the whole scaled picture even when only some rows are asked for, so
    // `pixels` may hold fewer rows than `height` says. Callers that compare a range look at the
    // pixels alone.
    Picture picture{platform::freedesktop::JpegScaledSide(coefficients.width, eighths),
                    platform::freedesktop::JpegScaledSide(coefficients.height, eighths),
                    {}};
    // A negative `first` counts as 0, so for rows -5 to 3 the receiver should see 0, 1 and 2.
    int expected = std::max(first, 0);
    MakeJpegRows(
        coefficients, eighths, first, end,
        [&](int y, const uint32_t* pixels) {
            // The counter goes up by one a call, so a row left out, repeated or out of turn fails
            // here.
            EXPECT_EQ(y, expected++);
            picture.pixels.insert(picture.pixels.end(), pixels, pixels + picture.width);
        },
        threads);
    // This catches rows missing at the end, which the check in the receiver cannot see. With 211
    // rows an `end` of 1000 must stop at 211, and the empty range 100 to 100 must leave the
    // counter at 100.
    EXPECT_EQ(expected, std::max(first, std::clamp(end, 0, picture.height)));
    return picture;
}

// After the name come whether it is grey, the luma's two sampling factors, the restart interval
// and whether it is progressive. Other tests here pick codings by index (2 is 4:2:0, 3 is 4:4:0, 4
// is 4:1:1, 6 is grey), so add new ones at the end.
const Coding kCodings[] = {
    {"4:4:4", false, 1, 1, 0, false, false}, {"4:2:2", false, 2, 1, 0, false, false},
    {"4:2:0", false, 2, 2, 0, false, false}, {"4:4:0", false, 1, 2, 0, false, false},
    {"4:1:1", false, 4, 1, 0, false, false}, {"a third of the chroma across", false, 3, 1, 0, false, false},
    {"grey", true, 1, 1, 0, false, false},   {"4:2:0, progressive", false, 2, 2, 0, true, false},
};

TEST(JpegRowsTest, AreLibjpegsOwnDecodingInEveryCodingAtEveryScale) {
    // The first two sizes are smaller than one block, 17x9 runs one pixel past a 16 pixel MCU
    // across and past an 8 pixel block down, and 333x211 fills many MCU rows without ending on a
    // whole one.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {17, 9}, {333, 211}};
    for (const Coding& coding : kCodings)
        for (const auto& [width, height] : sizes) {
            const std::string jpeg = testing::Encode(testing::PhotoLike(width, height), width, height, coding);
            const JpegCoefficients coefficients = testing::LibjpegCoefficients(jpeg);
            // The scale is in eighths and sides round up: 333x211 becomes 167x106 at 4, 84x53 at 2
            // and 42x27 at 1.
            for (int eighths : {8, 4, 2, 1})
                for (int threads : {0, 1}) {
                    SCOPED_TRACE(std::string(coding.name) + ", " + std::to_string(width) + "x" +
                                 std::to_string(height) + ", " + std::to_string(eighths) + "/8, threads " +
                                 std::to_string(threads));
                    const Picture expected = Libjpeg(jpeg, eighths);
                    const Picture made = Made(coefficients, eighths, 0, expected.height, threads);
                    // The sizes must agree before the pixels are compared, as the loop below uses
                    // one index for both pictures.
                    ASSERT_EQ(made.width, expected.width);
                    ASSERT_EQ(made.height, expected.height);
                    // There is no tolerance: each pixel must be equal. Only the first difference
                    // is printed, with its place, so that a broken coding does not flood the
                    // output; the rest are just counted.
                    size_t differing = 0;
                    for (size_t i = 0; i < made.pixels.size(); ++i)
                        if (made.pixels[i] != expected.pixels[i] && differing++ == 0)
                            ADD_FAILURE() << "first at " << i % made.width << "," << i / made.width << ": " << std::hex
                                          << made.pixels[i] << " against " << expected.pixels[i];
                    EXPECT_EQ(differing, 0u);
                }
        }
}

TEST(JpegRowsTest, ARangeOfRowsIsThoseRowsOfTheWhole) {
    const std::string jpeg = testing::Encode(testing::PhotoLike(333, 211), 333, 211, kCodings[2]);
    const JpegCoefficients coefficients = testing::LibjpegCoefficients(jpeg);
    for (int eighths : {8, 4}) {
        // An `end` far below the picture gives all its rows, 211 at 8/8 and 106 at 4/8.
        const Picture whole = Made(coefficients, eighths, 0, 1000);
        // Within an MCU row, across bands, to the end, and past it.
        for (const auto& [first, end] : {std::pair{37, 150}, {17, 18}, {40, 211}, {-5, 3}, {100, 100}}) {
            SCOPED_TRACE(std::to_string(eighths) + "/8, rows " + std::to_string(first) + " to " + std::to_string(end));
            const Picture part = Made(coefficients, eighths, first, end);
            // The same limits the maker must apply, worked out apart from it. At 4/8 the range 37
            // to 150 ends at row 106.
            const int from = std::max(first, 0), to = std::min(end, whole.height);
            // Taking the larger of `from` and `to` keeps the end of the copy from falling before
            // its start, so the range 100 to 100 gives no pixels.
            const std::vector<uint32_t> rows(whole.pixels.begin() + std::max(0, from * whole.width),
                                             whole.pixels.begin() + std::max(from, to) * whole.width);
            EXPECT_EQ(part.pixels, rows);
        }
    }
}

// Rows first to end - 1 of a picture given up.
Picture MadeGivingUp(JpegCoefficients coefficients, int eighths, int first, int end, int threads,
                     size_t& nonzeroAfter) {
    // The height starts at 0 and counts the rows received, unlike in Made, where it is the scaled
    // picture's.
    Picture picture{platform::freedesktop::JpegScaledSide(coefficients.width, eighths), 0, {}};
    // What is given up is this function's own copy, taken by value, so the caller's coefficients
    // stay whole for the next round.
    MakeJpegRows(
        std::move(coefficients), eighths, first, end,
        [&](int, const uint32_t* pixels) {
            ++picture.height;
            picture.pixels.insert(picture.pixels.end(), pixels, pixels + picture.width);
        },
        threads);
    nonzeroAfter = 0;
    // A coefficient given back is expected to read as zero, so the number still not zero tells how
    // much was held on to.
    for (const auto& component : coefficients.components)  // what is left of them
        nonzeroAfter += static_cast<size_t>(std::count_if(component.coefficients.begin(),
                                                          component.coefficients.end(),
                                                          [](int16_t c) { return c != 0; }));
    return picture;
}

// Its coefficients go back to the system as the bands are made, and not one
// before the last band that needs it.
TEST(JpegRowsTest, APictureGivenUpMakesTheRowsOfOneKept) {
    // These codings differ in how many rows and columns of luma share a chroma sample, and so in
    // which coefficients neighbouring bands both need; grey has no chroma at all.
    for (const Coding& coding : {kCodings[2], kCodings[3], kCodings[4], kCodings[6]}) {
        const std::string jpeg = testing::Encode(testing::PhotoLike(1000, 700), 1000, 700, coding);
        const JpegCoefficients coefficients = testing::LibjpegCoefficients(jpeg);
        size_t nonzero = 0;
        // The count before anything is given up, against which what is left is measured.
        for (const auto& component : coefficients.components)
            nonzero += static_cast<size_t>(std::count_if(component.coefficients.begin(),
                                                         component.coefficients.end(),
                                                         [](int16_t c) { return c != 0; }));
        // The rows are those of the scaled picture, so `end` is often past its bottom: at 1/8 the
        // 700 rows become 88, and the range 77 to 301 is rows 77 to 87.
        for (int eighths : {8, 4, 1})
            for (int threads : {1, 4})
                for (const auto& [first, end] : {std::pair{0, 700}, {77, 301}}) {
                    SCOPED_TRACE(std::string(coding.name) + ", " + std::to_string(eighths) + "/8, threads " +
                                 std::to_string(threads) + ", rows " + std::to_string(first) + " to " +
                                 std::to_string(end));
                    const Picture kept = Made(coefficients, eighths, first, end, threads);
                    size_t nonzeroAfter = 0;
                    const Picture givenUp = MadeGivingUp(coefficients, eighths, first, end, threads, nonzeroAfter);
                    // This also guards the moment of giving back: a coefficient let go while a
                    // later band still needed it would change that band's pixels.
                    ASSERT_EQ(givenUp.pixels, kept.pixels);
                    // Less than a tenth may be left, not nothing. It is asked only where all rows
                    // are made; for a range in the middle just the pixels are checked.
                    if (first == 0) EXPECT_LT(nonzeroAfter, nonzero / 10);
                }
    }
}

TEST(JpegRowsTest, WhatTheRowsReceiverThrowsComesOutAndNoRowFollows) {
    const std::string jpeg = testing::Encode(testing::PhotoLike(333, 211), 333, 211, kCodings[2]);
    const JpegCoefficients coefficients = testing::LibjpegCoefficients(jpeg);
    // The exception must reach the caller for each thread count, also when several threads are
    // asked for.
    for (int threads : {0, 1, 4}) {
        int last = -1;
        EXPECT_THROW(MakeJpegRows(
                         coefficients, 8, 0, 211,
                         [&](int y, const uint32_t*) {
                             // The row is noted before the throw, so `last` stays 70 only if no
                             // call comes after it. Row 70 lies in the fifth of 14 MCU rows, so
                             // plenty of work remains to be stopped.
                             last = y;
                             if (y == 70) throw std::runtime_error("enough");
                         },
                         threads),
                     std::runtime_error);
        EXPECT_EQ(last, 70);
    }
}

TEST(JpegRowsTest, CoefficientsThatDisagreeWithThemselvesAreRefused) {
    // In 4:2:0 a picture of 40x24 needs 5x3 luma blocks and 3x2 blocks of each chroma; the changes
    // below go against these numbers.
    const std::string jpeg = testing::Encode(testing::PhotoLike(40, 24), 40, 24, kCodings[2]);
    const JpegCoefficients good = testing::LibjpegCoefficients(jpeg);
    using Change = void (*)(JpegCoefficients&);
    // Each change breaks one rule and keeps the others where it can. The factor of 5, for one, is
    // also set as the largest, so that only its range is wrong.
    const std::pair<const char*, Change> changes[] = {
        {"fewer coefficients", [](JpegCoefficients& p) { p.components[1].coefficients.resize(64); }},
        {"a stride narrower than the blocks", [](JpegCoefficients& p) { p.components[0].stride = 4; }},
        {"fewer blocks than the sides need", [](JpegCoefficients& p) { p.components[0].blocksWide = 2; }},
        {"more rows than held", [](JpegCoefficients& p) { p.components[0].rows = 100; }},
        {"a sampling factor of 0", [](JpegCoefficients& p) { p.components[2].h = 0; }},
        {"a sampling factor of 5", [](JpegCoefficients& p) { p.components[0].v = 5, p.maxV = 5; }},
        {"largest factors not the components'", [](JpegCoefficients& p) { p.maxH = 1; }},
        {"two components", [](JpegCoefficients& p) { p.components.pop_back(); }},
        {"no width", [](JpegCoefficients& p) { p.width = 0; }},
        {"sampling in no whole ratio",
         [](JpegCoefficients& p) {
             // Three luma samples across to two of each chroma.
             p.maxH = 3, p.components[0].h = 3;
             // The chroma is made to fit its new factor: 40 pixels at two thirds are 27 samples,
             // which take 4 blocks. With enough coefficients held, the ratio of 3 to 2 is all that
             // is left to refuse.
             for (size_t c : {1, 2}) {
                 p.components[c].h = 2, p.components[c].blocksWide = p.components[c].stride = 4;
                 p.components[c].coefficients.resize(size_t{4} * p.components[c].rows * 64);
             }
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // A fresh copy each time, so that the changes do not add up.
        JpegCoefficients bad = good;
        change(bad);
        int rows = 0;
        // The refusal must come before the first row, or a caller would be left with part of a
        // picture.
        EXPECT_THROW(MakeJpegRows(bad, 8, 0, 24, [&](int, const uint32_t*) { ++rows; }), std::invalid_argument);
        EXPECT_EQ(rows, 0);
    }
    // Sound coefficients are refused too when the scale is not one of those the tests above use.
    for (int eighths : {0, 3, 16})
        EXPECT_THROW(MakeJpegRows(good, eighths, 0, 24, [](int, const uint32_t*) {}), std::invalid_argument);
}

}  // namespace
}  // namespace hinatamado
