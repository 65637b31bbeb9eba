// Phone photos as phones save them: stored as the sensor saw them with an
// Exif Orientation saying how to turn them, and in WebP. The decoder behind
// the root window, the preview and the full-screen view shows them upright.
#include <QImage>
#include <array>
#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/freedesktop/pictures/ExifOrientation.h"
#include "platform/freedesktop/qt/QtPictures.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::Encoded;
using hinatamado::testing::Little32;
using hinatamado::testing::Tiff;
using hinatamado::testing::WithExif;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::WriteFileBytes;

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kYellow = qRgb(255, 255, 0);

// Red and green above, blue and yellow below, 400x300 as stored.
QImage Quadrants() {
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture.setPixel(x, y, y < 150 ? (x < 200 ? kRed : kGreen) : (x < 200 ? kBlue : kYellow));
    return picture;
}

bool Near(QRgb seen, QRgb wanted) {
    return std::abs(qRed(seen) - qRed(wanted)) < 40 && std::abs(qGreen(seen) - qGreen(wanted)) < 40 &&
           std::abs(qBlue(seen) - qBlue(wanted)) < 40;
}

struct Corners {
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};

// What each orientation shows in the corners of the upright picture.
const Corners kUpright[8] = {
    {kRed, kGreen, kBlue, kYellow},  // 1 stored upright
    {kGreen, kRed, kYellow, kBlue},  // 2 mirrored
    {kYellow, kBlue, kGreen, kRed},  // 3 half a turn
    {kBlue, kYellow, kRed, kGreen},  // 4 upside down mirrored
    {kRed, kBlue, kGreen, kYellow},  // 5 transposed
    {kBlue, kRed, kYellow, kGreen},  // 6 a quarter clockwise
    {kYellow, kGreen, kBlue, kRed},  // 7 transversed
    {kGreen, kYellow, kRed, kBlue},  // 8 a quarter anticlockwise
};

TEST(UprightPictureTest, EveryOrientationComesOutUprightInEveryFitAndFormat) {
    TemporaryFolder folder("hinatamado-upright");
    const QImage stored = Quadrants();
    for (const std::string extension : {"jpg", "png", "webp"}) {
        const std::string plain = Encoded(stored, extension);
        ASSERT_FALSE(plain.empty());
        for (unsigned value = 1; value <= 8; ++value) {
            const std::string path = folder / ("turned-" + std::to_string(value) + "." + extension);
            WriteFileBytes(path, WithExif(plain, extension, Tiff(value, value % 2 == 1)));
            SCOPED_TRACE(path);
            const bool sideways = value >= 5;
            const QSize upright = sideways ? QSize(300, 400) : QSize(400, 300);
            const Corners& c = kUpright[value - 1];
            struct Fitted {
                QSize target;
                PictureFit fit;
                QSize output;
                std::vector<std::pair<QPoint, QRgb>> points;
            };
            const int w = upright.width(), h = upright.height();
            const Fitted fits[] = {
                // its own size, as the full-screen view on a large screen
                {{}, PictureFit::Clip, upright,
                 {{{10, 10}, c.topLeft}, {{w - 10, 10}, c.topRight}, {{10, h - 10}, c.bottomLeft},
                  {{w - 10, h - 10}, c.bottomRight}}},
                // a smaller screen sees the upright picture's top left
                {{w / 2 + 40, 100}, PictureFit::Clip, {w / 2 + 40, 100},
                 {{{10, 10}, c.topLeft}, {{w / 2 + 30, 90}, c.topRight}}},
                // the root window covering a screen, cut evenly
                {{120, 120}, PictureFit::Cover, {120, 120},
                 {{{5, 5}, c.topLeft}, {{114, 5}, c.topRight}, {{5, 114}, c.bottomLeft}, {{114, 114}, c.bottomRight}}},
                // the preview
                {{100, 50}, PictureFit::Stretch, {100, 50},
                 {{{5, 5}, c.topLeft}, {{94, 5}, c.topRight}, {{5, 44}, c.bottomLeft}, {{94, 44}, c.bottomRight}}},
            };
            for (const Fitted& f : fits) {
                SCOPED_TRACE(std::to_string(f.target.width()) + "x" + std::to_string(f.target.height()));
                Status failure;
                const QImage picture = DecodePicture(path, f.target, f.fit, failure);
                ASSERT_TRUE(failure) << failure.message();
                EXPECT_EQ(picture.size(), f.output);
                for (const auto& [point, colour] : f.points)
                    EXPECT_TRUE(Near(picture.pixel(point), colour))
                        << "at " << point.x() << "," << point.y() << ": " << std::hex << picture.pixel(point);
            }
        }
    }
}

// A tag that is broken or lies about where it is leaves the picture as
// stored, and is never read beyond the block that holds it.
TEST(UprightPictureTest, ABrokenOrientationTagLeavesThePictureAsStored) {
    const std::string good = Tiff(6, true);
    std::string pastTheEnd = good;
    pastTheEnd[4] = '\x7f';  // the directory far beyond the block
    std::string manyEntries = good;
    manyEntries[8] = manyEntries[9] = '\xff';  // more entries than the block holds
    const std::pair<std::string, ExifOrientation> cases[] = {
        {good, ExifOrientation::TurnedRight},
        {Tiff(6, false), ExifOrientation::TurnedRight},
        {Tiff(9, true), ExifOrientation::Upright},
        {Tiff(0, false), ExifOrientation::Upright},
        {Tiff(6, true, 0x0111), ExifOrientation::Upright},
        {pastTheEnd, ExifOrientation::Upright},
        {good.substr(0, good.size() - 10), ExifOrientation::Upright},
        {good.substr(0, 7), ExifOrientation::Upright},
        {"XX" + good.substr(2), ExifOrientation::Upright},
    };
    for (const auto& [tiff, expected] : cases) {
        EXPECT_EQ(OrientationOfTiff(reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size()), expected);
    }
    // The directory's entries stop at the end of the block, however many it claims.
    const std::string prefix = manyEntries.substr(0, 22);
    EXPECT_EQ(OrientationOfTiff(reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size()),
              ExifOrientation::Upright);
}

// As iPhones and newer Android phones save them.
TEST(UprightPictureTest, HeicAndAvifAreDecodedFittedAsAnyOther) {
    TemporaryFolder folder("hinatamado-upright");
    for (const std::string extension : {"heic", "avif"}) {
        const std::string path = folder / ("phone." + extension);
        const std::string bytes = Encoded(Quadrants(), extension);
        ASSERT_FALSE(bytes.empty()) << extension;
        WriteFileBytes(path, bytes);
        SCOPED_TRACE(path);
        Status failure;
        const QImage picture = DecodePicture(path, {200, 200}, PictureFit::Cover, failure);
        ASSERT_TRUE(failure) << failure.message();
        EXPECT_EQ(picture.size(), QSize(200, 200));
        const std::pair<QPoint, QRgb> points[] = {
            {{40, 40}, kRed}, {{160, 40}, kGreen}, {{40, 160}, kBlue}, {{160, 160}, kYellow}};
        for (const auto& [point, colour] : points)
            EXPECT_TRUE(Near(picture.pixel(point), colour)) << std::hex << picture.pixel(point);
    }
}

// A WebP, HEIC or AVIF is refused before anything of its claimed size
// exists, and a broken one says so.
TEST(UprightPictureTest, RefusesWhatItCannotReadSayingWhat) {
    TemporaryFolder folder("hinatamado-upright");
    // A lossless WebP header claiming 16383x16384 pixels, without pixels.
    const std::string vp8l = std::string("\x2f\xfe\xff\xff\x0f", 5) + std::string(8, '\0');
    WriteFileBytes(folder / "huge.webp",
                   "RIFF" + Little32(static_cast<uint32_t>(4 + 8 + vp8l.size())) + "WEBPVP8L" +
                       Little32(static_cast<uint32_t>(vp8l.size())) + vp8l);
    const std::string plain = Encoded(Quadrants(), "webp");
    WriteFileBytes(folder / "cut.webp", plain.substr(0, plain.size() / 2));
    WriteFileBytes(folder / "empty.heic", std::string("\0\0\0\x18", 4) + "ftypheic" + std::string(12, '\0'));
    const std::string heic = Encoded(Quadrants(), "heic");
    WriteFileBytes(folder / "cut.heic", heic.substr(0, heic.size() / 2));
    const std::pair<const char*, const char*> cases[] = {
        {"huge.webp", "16383x16384"},
        {"cut.webp", "ends early"},
        {"empty.heic", "brands"},
        {"cut.heic", ""},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        Status failure;
        EXPECT_TRUE(DecodePicture(folder / name, {640, 480}, PictureFit::Stretch, failure).isNull());
        EXPECT_NE(failure.message().find(reason), std::string::npos) << failure.message();
    }
}

// The sides a monitor's picture is chosen by: from the header and the
// Exif turn, as the picture is shown.
TEST(UprightPictureTest, TheUprightSidesComeFromTheHeaderAndTheTurn) {
    TemporaryFolder folder("hinatamado-upright-sides");
    const QImage stored = Quadrants();
    auto sidesOf = [](const std::string& path) {
        PictureSize size;
        return UprightPictureFileSize(path, size) ? std::to_string(size.width) + "x" + std::to_string(size.height)
                                                  : std::string("unknown");
    };
    for (const std::string extension : {"jpg", "png", "webp"}) {
        const std::string plain = Encoded(stored, extension);
        for (unsigned value = 1; value <= 8; ++value) {
            const std::string path = folder / ("turned-" + std::to_string(value) + "." + extension);
            WriteFileBytes(path, WithExif(plain, extension, Tiff(value, value % 2 == 0)));
            EXPECT_EQ(sidesOf(path), value >= 5 ? "300x400" : "400x300") << path;
        }
    }
    for (const std::string extension : {"bmp", "gif", "heic"}) {
        const std::string bytes = Encoded(stored, extension);
        if (bytes.empty()) continue;  // no writer of that format here
        WriteFileBytes(folder / ("plain." + extension), bytes);
        EXPECT_EQ(sidesOf(folder / ("plain." + extension)), "400x300") << extension;
    }
    // A JPEG's frame after a large segment; a top-down BMP.
    const std::string jpeg = Encoded(stored, "jpg");
    const std::string comment = std::string("\xff\xfe\xff\xf0", 4) + std::string(0xfff0 - 2, 'c');
    WriteFileBytes(folder / "commented.jpg", jpeg.substr(0, 2) + comment + jpeg.substr(2));
    EXPECT_EQ(sidesOf(folder / "commented.jpg"), "400x300");
    std::string bmp = Encoded(stored, "bmp");
    ASSERT_GE(bmp.size(), 26u);
    bmp[22] = static_cast<char>(0xd4), bmp[23] = static_cast<char>(0xfe);  // -300
    bmp[24] = bmp[25] = static_cast<char>(0xff);
    WriteFileBytes(folder / "top-down.bmp", bmp);
    EXPECT_EQ(sidesOf(folder / "top-down.bmp"), "400x300");
    // What has no readable header has no sides.
    const std::pair<const char*, std::string> unknown[] = {
        {"text.jpg", "not a picture"},
        {"cut.jpg", jpeg.substr(0, 20)},
        {"no-frame.jpg", std::string("\xff\xd8\xff\xda\x00\x02", 6)},
        {"cut.png", Encoded(stored, "png").substr(0, 20)},
        {"empty.png", ""},
    };
    for (const auto& [name, bytes] : unknown) {
        WriteFileBytes(folder / name, bytes);
        EXPECT_EQ(sidesOf(folder / name), "unknown") << name;
    }
    EXPECT_EQ(sidesOf(folder / "missing.jpg"), "unknown");
    EXPECT_EQ(sidesOf(folder.path()), "unknown");
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
