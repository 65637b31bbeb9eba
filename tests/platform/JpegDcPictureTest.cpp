// The JPEG reduced by eight from its DC terms, the same on Linux and under
// Wine: every coding it reads gives each block its cell's colour, a broken
// or hostile file fails without ever giving a wrong picture, and what it
// does not read is left to the system's decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/JpegDcPicture.h"
#include "tests/platform/JpegFixtures.h"

namespace hinatamado {
namespace {

using platform::DecodeJpegDc;
using platform::JpegDcPicture;
using Outcome = JpegDcPicture::Outcome;

JpegDcPicture Reduce(std::string_view jpeg, int cover = 1) {
    return DecodeJpegDc(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), cover, cover);
}

// Where the segment with `marker` starts (its 0xFF), walking the segments
// from the start; npos when none comes before the first scan.
size_t Segment(std::string_view jpeg, uint8_t marker) {
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        const auto code = static_cast<uint8_t>(jpeg[at + 1]);
        if (code == marker) return at;
        if (code == 0xDA) break;
        at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
    }
    return std::string_view::npos;
}

// `jpeg` with its bytes from `at` replaced by `bytes`.
std::string Patched(std::string_view jpeg, size_t at, std::string_view bytes) {
    std::string patched(jpeg);
    patched.replace(at, bytes.size(), bytes);
    return patched;
}

struct Coding {
    const char* name;
    std::string_view jpeg;
    int width, height;
    int cellWidth;  // in pixels of the reduced picture: a cell is 16 or 32 pixels wide
    bool grey;
};
const Coding kCodings[] = {
    {"4:4:4", testing::kJpegSampled444, 32, 32, 2, false},
    {"4:2:0 of 17x9", testing::kJpegSampled420Odd, 17, 9, 2, false},
    {"4:2:2", testing::kJpegSampled422, 48, 32, 2, false},
    {"4:1:1", testing::kJpegSampled411, 64, 16, 4, false},
    {"grey", testing::kJpegGrey, 24, 24, 2, true},
    {"a restart after each unit, the standard tables", testing::kJpegRestarts, 48, 32, 2, false},
    {"one scan a component", testing::kJpegScanEach, 40, 24, 2, false},
    {"progressive, successive approximation", testing::kJpegProgressive, 48, 32, 2, false},
    {"progressive, each DC alone", testing::kJpegProgressiveDcAlone, 48, 32, 2, false},
    {"progressive, two refinements, restarts", testing::kJpegProgressiveRefinedRestarts, 48, 32, 2, false},
};

::testing::AssertionResult ShowsTheCells(const JpegDcPicture& picture, const Coding& coding) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            unsigned expected = testing::JpegFixtureCell(x / coding.cellWidth, y / 2);
            if (coding.grey) expected = (expected >> 16) * 0x010101;
            const uint32_t seen = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            for (int shift : {16, 8, 0})
                if (std::abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2)
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << seen
                                                         << ", not " << expected;
        }
    return ::testing::AssertionSuccess();
}

TEST(JpegDcPictureTest, EveryCodingItReadsGivesEachBlockItsColour) {
    for (const Coding& coding : kCodings) {
        SCOPED_TRACE(coding.name);
        const JpegDcPicture picture = Reduce(coding.jpeg);
        ASSERT_EQ(picture.outcome, Outcome::Reduced);
        EXPECT_EQ(picture.storedWidth, coding.width);
        EXPECT_EQ(picture.storedHeight, coding.height);
        ASSERT_EQ(picture.width, (coding.width + 7) / 8);
        ASSERT_EQ(picture.height, (coding.height + 7) / 8);
        ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height);
        EXPECT_TRUE(ShowsTheCells(picture, coding));
    }
}

TEST(JpegDcPictureTest, WhatItDoesNotReadIsLeftToAnotherDecoder) {
    const std::string_view plain = testing::kJpegSampled444;
    const size_t frame = Segment(plain, 0xC0), scan = Segment(plain, 0xDA);
    ASSERT_NE(frame, std::string_view::npos);
    ASSERT_NE(scan, std::string_view::npos);
    struct Case {
        const char* name;
        std::string jpeg;
        int cover;
    };
    const Case cases[] = {
        {"arithmetic coding", std::string(testing::kJpegArithmetic), 1},
        {"CMYK", std::string(testing::kJpegCmyk), 1},
        {"RGB as Adobe's segment says", std::string(testing::kJpegRgb), 1},
        {"12 bits a sample", Patched(plain, frame + 4, "\x0c"), 1},
        {"lossless", Patched(plain, frame + 1, "\xc3"), 1},
        {"the height given after the first scan", Patched(plain, frame + 5, std::string("\0\0", 2)), 1},
        {"a table the file never gives", Patched(plain, scan + 6, "\x33"), 1},
        {"an eighth smaller than the size wanted", std::string(plain), 5},
        {"a PNG", "\x89PNG\r\n\x1a\n", 1},
        {"nothing", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reduce(c.jpeg, c.cover).outcome, Outcome::NotHandled);
    }
    EXPECT_EQ(Reduce(plain, 4).outcome, Outcome::Reduced);
}

TEST(JpegDcPictureTest, ABrokenOrHostileHeaderFails) {
    const std::string_view plain = testing::kJpegSampled444;
    const size_t frame = Segment(plain, 0xC0), table = Segment(plain, 0xC4), scan = Segment(plain, 0xDA);
    ASSERT_NE(table, std::string_view::npos);
    // Two codes of one bit, the second all ones, which no table may have;
    // the rest of the codes two bits long, so that the segment holds as many.
    int total = 0;
    for (int i = 0; i < 16; ++i) total += static_cast<uint8_t>(plain[table + 5 + i]);
    std::string counts(16, '\0');
    counts[0] = 2;
    counts[1] = static_cast<char>(total - 2);
    // More segments than any camera or program writes.
    std::string comments(plain.substr(0, 2));
    for (int i = 0; i < 1100; ++i) comments += std::string("\xff\xfe\x00\x03x", 5);
    comments += plain.substr(2);
    // More scans: the progressive file's first AC scan, over and over.
    const std::string_view progressive = testing::kJpegProgressive;
    const size_t firstScan = Segment(progressive, 0xDA);
    const size_t acScan = progressive.find("\xff\xc4", firstScan);
    const size_t acEnd = progressive.find("\xff\xc4", acScan + 2);
    std::string scans(progressive.substr(0, acScan));
    for (int i = 0; i < 101; ++i) scans += progressive.substr(acScan, acEnd - acScan);
    scans += progressive.substr(acEnd);
    // The restarts fixture's second restart marker said to be its fifth.
    const std::string_view restarts = testing::kJpegRestarts;
    const size_t restart = restarts.find("\xff\xd1", Segment(restarts, 0xDA));
    ASSERT_NE(restart, std::string_view::npos);
    struct Case {
        const char* name;
        std::string jpeg;
        FailureKind kind;
    };
    const Case cases[] = {
        {"no width", Patched(plain, frame + 7, std::string("\0\0", 2)), FailureKind::Unreadable},
        {"65535 x 65535 pixels claimed", Patched(plain, frame + 5, "\xff\xff\xff\xff"), FailureKind::TooLarge},
        {"a code table that overflows", Patched(plain, table + 5, counts), FailureKind::Unreadable},
        {"a scan of a component the frame lacks", Patched(plain, scan + 5, "\x09"), FailureKind::Unreadable},
        {"a restart marker out of turn", Patched(restarts, restart, "\xff\xd4"), FailureKind::Unreadable},
        {"more segments than any file", comments, FailureKind::Unreadable},
        {"more scans than any file", scans, FailureKind::Unreadable},
        {"a second frame", std::string(plain.substr(0, scan)).append(plain.substr(frame)), FailureKind::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegDcPicture picture = Reduce(c.jpeg);
        EXPECT_EQ(picture.outcome, Outcome::Failed);
        EXPECT_EQ(picture.failure, c.kind);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

// Cut anywhere, a file fails as unreadable, unless all the picture's DC
// terms came before the cut (a progressive file's later scans are not read).
TEST(JpegDcPictureTest, AFileCutShortFailsOrGivesTheWholePicture) {
    for (const Coding& coding : kCodings) {
        SCOPED_TRACE(coding.name);
        const JpegDcPicture whole = Reduce(coding.jpeg);
        ASSERT_EQ(whole.outcome, Outcome::Reduced);
        for (size_t length = 2; length < coding.jpeg.size(); ++length) {
            const JpegDcPicture cut = Reduce(coding.jpeg.substr(0, length));
            if (cut.outcome == Outcome::Reduced) {
                ASSERT_EQ(cut.pixels, whole.pixels) << "cut at " << length;
                continue;
            }
            ASSERT_EQ(cut.outcome, Outcome::Failed) << "cut at " << length;
            ASSERT_EQ(cut.failure, FailureKind::Unreadable) << "cut at " << length;
        }
    }
}

}  // namespace
}  // namespace hinatamado
