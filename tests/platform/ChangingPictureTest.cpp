// A picture file that changes while the decoder reads it (copied into
// place a chunk at a time, replaced under its name): never a mix of two
// files or a picture cut short, but the file read again once it is whole,
// or refused when it keeps changing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/freedesktop/pictures/PictureDecoder.h"
#include "tests/platform/PhotoFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LibjpegOracle.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::WriteFileBytes;

// Two halves of two colours; the second picture is of another size, so
// that a reader that took one picture's header and the other's data, or
// believed a size it no longer has, shows.
QImage Halves(int width, int height, QRgb top, QRgb bottom) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, y < height / 2 ? top : bottom);
    return picture;
}

// The picture in the form each of the decoder's readers takes.
struct Form {
    const char* what;
    std::string (*encode)(const QImage& picture);
};

std::string WithLibjpeg(const QImage& picture, bool progressive) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> samples;
    for (int y = 0; y < rgb.height(); ++y)
        samples.insert(samples.end(), rgb.constScanLine(y), rgb.constScanLine(y) + rgb.width() * 3);
    const testing::Coding coding{progressive ? "progressive" : "baseline", false, 2, 2, 0, progressive, true};
    return testing::Encode(samples, rgb.width(), rgb.height(), coding);
}

const Form kForms[] = {
    {"baseline JPEG", [](const QImage& p) { return WithLibjpeg(p, false); }},
    {"progressive JPEG (the program's own reader)", [](const QImage& p) { return WithLibjpeg(p, true); }},
    {"PNG (the program's own reader)", [](const QImage& p) { return testing::Encoded(p, "png"); }},
    // A palette is libpng's to read.
    {"palette PNG (libpng)",
     [](const QImage& p) { return testing::Encoded(p.convertToFormat(QImage::Format_Indexed8), "png"); }},
    {"WebP", [](const QImage& p) { return testing::Encoded(p, "webp"); }},
    {"BMP (a reader of the whole picture)", [](const QImage& p) { return testing::Encoded(p, "bmp"); }},
    {"HEIC (libheif, the whole picture)", [](const QImage& p) { return testing::Encoded(p, "heic"); }},
};

// What one call of DecodePictureRows handed over, as a caller keeps it:
// each `begin` starts the picture again.
struct Decoded {
    Status status;
    int begun = 0;
    PictureSize size;
    std::vector<uint32_t> pixels;
};

// `path` decoded at its own size; `meanwhile` runs at each `begin`, as the
// file's writer might, before any row is handed over.
template <typename Meanwhile>
Decoded Decode(const std::string& path, const Meanwhile& meanwhile) {
    Decoded decoded;
    decoded.status = DecodePictureRows(
        path, {}, PictureFit::Clip,
        [&](PictureSize size) {
            ++decoded.begun;
            decoded.size = size;
            decoded.pixels.assign(static_cast<size_t>(size.width) * static_cast<size_t>(size.height), 0);
            meanwhile(decoded.begun);
            return std::string();
        },
        [&](int y, const uint32_t* pixels, int width) {
            std::copy(pixels, pixels + width, decoded.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
        });
    return decoded;
}

Decoded Decode(const std::string& path) {
    return Decode(path, [](int) {});
}

TEST(ChangingPictureTest, APictureChangedOnceWhileItIsReadIsReadAgainWhole) {
    TemporaryFolder folder("hinatamado-changing");
    const std::string path = folder / "picture", other = folder / "other", beside = folder / "picture.new";
    // Written over in place as `cp` does, or another file renamed over it.
    const struct {
        const char* what;
        void (*change)(const std::string& path, const std::string& beside, const std::string& bytes);
    } changes[] = {
        {"written over", [](const std::string& path, const std::string&, const std::string& bytes) {
             WriteFileBytes(path, bytes);
         }},
        {"renamed over", [](const std::string& path, const std::string& beside, const std::string& bytes) {
             WriteFileBytes(beside, bytes);
             std::rename(beside.c_str(), path.c_str());
         }},
    };
    for (const Form& form : kForms)
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(form.what) + ", " + change.what);
            const std::string first = form.encode(Halves(64, 48, qRgb(255, 0, 0), qRgb(0, 255, 0)));
            const std::string second = form.encode(Halves(80, 64, qRgb(0, 0, 255), qRgb(255, 255, 0)));
            ASSERT_FALSE(first.empty() || second.empty());
            WriteFileBytes(other, second);
            const Decoded expected = Decode(other);
            ASSERT_TRUE(expected.status) << expected.status.message();

            WriteFileBytes(path, first);
            const Decoded decoded = Decode(path, [&](int begun) {
                if (begun == 1) change.change(path, beside, second);
            });
            ASSERT_TRUE(decoded.status) << decoded.status.message();
            EXPECT_EQ(decoded.begun, 2);
            EXPECT_EQ(decoded.size.width, 80);
            EXPECT_EQ(decoded.size.height, 64);
            EXPECT_TRUE(decoded.pixels == expected.pixels) << "the picture shown is not the second file's";
        }
}

TEST(ChangingPictureTest, APictureThatKeepsChangingIsRefusedAsDamaged) {
    TemporaryFolder folder("hinatamado-changing");
    const std::string path = folder / "picture";
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.what);
        const std::string versions[] = {form.encode(Halves(64, 48, qRgb(255, 0, 0), qRgb(0, 255, 0))),
                                        form.encode(Halves(80, 64, qRgb(0, 0, 255), qRgb(255, 255, 0)))};
        WriteFileBytes(path, versions[0]);
        const Decoded decoded = Decode(path, [&](int begun) { WriteFileBytes(path, versions[begun % 2]); });
        ASSERT_FALSE(decoded.status);
        EXPECT_EQ(decoded.status.kind(), FailureKind::Damaged);
        EXPECT_EQ(decoded.status.message(), "the picture file changed while it was read");
        // Read once more, not again and again: the logon waits for it.
        EXPECT_EQ(decoded.begun, 2);
    }
}

TEST(ChangingPictureTest, APictureRemovedWhileItIsReadIsMissing) {
    TemporaryFolder folder("hinatamado-changing");
    const std::string path = folder / "picture.png";
    WriteFileBytes(path, testing::Encoded(Halves(64, 48, qRgb(255, 0, 0), qRgb(0, 255, 0)), "png"));
    const Decoded decoded = Decode(path, [&](int) { std::filesystem::remove(path); });
    ASSERT_FALSE(decoded.status);
    EXPECT_EQ(decoded.status.kind(), FailureKind::MissingFile) << decoded.status.message();
    EXPECT_EQ(decoded.begun, 1);
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
