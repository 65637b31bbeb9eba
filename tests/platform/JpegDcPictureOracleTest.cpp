// On Linux, libjpeg is the oracle for the JPEG reduced by eight: its own
// decoding at an eighth also takes each block's DC term, so for photo-like
// pictures it writes in each coding, the two agree. Where both the chroma's
// sides are halved, libjpeg makes each chroma block 2x2 samples from its
// lowest coefficients instead of one, so there they agree within a few
// levels, as a photo's colour changes little within 16 pixels.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/JpegDcPicture.h"
#include "tests/support/LibjpegOracle.h"

namespace hinatamado {
namespace {

using platform::JpegDcPicture;
using testing::Coding;

constexpr int kWidth = 203, kHeight = 157;

// libjpeg's decoding at an eighth, as 0x00RRGGBB.
std::vector<uint32_t> LibjpegEighth(const std::string& jpeg, int& width, int& height) {
    testing::LibjpegReading reading(jpeg);
    jpeg_decompress_struct& info = reading.info;
    info.scale_num = 1;
    info.scale_denom = 8;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<uint8_t> row(size_t{info.output_width} * 3);
    std::vector<uint32_t> pixels;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (unsigned x = 0; x < info.output_width; ++x)
            pixels.push_back(uint32_t{row[x * 3]} << 16 | uint32_t{row[x * 3 + 1]} << 8 | row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&info);
    return pixels;
}

TEST(JpegDcPictureOracleTest, AgreesWithLibjpegsOwnEighth) {
    const Coding codings[] = {
        {"4:4:4", false, 1, 1, 0, false, false},
        {"4:2:2", false, 2, 1, 0, false, false},
        {"4:4:0", false, 1, 2, 0, false, true},
        {"4:1:1", false, 4, 1, 0, false, false},
        {"a third of the chroma", false, 3, 1, 0, false, true},
        {"grey", true, 1, 1, 0, false, false},
        {"grey, progressive", true, 1, 1, 0, true, false},
        {"4:4:4, restarts, optimised tables", false, 1, 1, 5, false, true},
        {"4:4:4, progressive, restarts", false, 1, 1, 3, true, false},
        {"4:2:0", false, 2, 2, 0, false, false},
        {"4:2:0, restarts", false, 2, 2, 7, false, true},
        {"4:2:0, progressive", false, 2, 2, 0, true, false},
    };
    const std::vector<uint8_t> rgb = testing::PhotoLike(kWidth, kHeight);
    for (const Coding& coding : codings) {
        SCOPED_TRACE(coding.name);
        const std::string jpeg = testing::Encode(rgb, kWidth, kHeight, coding);
        int width = 0, height = 0;
        const std::vector<uint32_t> expected = LibjpegEighth(jpeg, width, height);
        const JpegDcPicture picture =
            platform::DecodeJpegDc(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), 1, 1);
        ASSERT_EQ(picture.outcome, JpegDcPicture::Outcome::Reduced);
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        const bool chromaQuartered = !coding.grey && coding.h == 2 && coding.v == 2;
        int largest = 0;
        double sum = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            for (int shift : {16, 8, 0}) {
                const int difference = std::abs(static_cast<int>((picture.pixels[i] >> shift) & 0xFF) -
                                                static_cast<int>((expected[i] >> shift) & 0xFF));
                largest = std::max(largest, difference);
                sum += difference;
            }
        EXPECT_LE(largest, chromaQuartered ? 8 : 1);
        EXPECT_LE(sum / (expected.size() * 3), chromaQuartered ? 1.2 : 0.05);
    }
}

}  // namespace
}  // namespace hinatamado
