// The one decoder behind the root window, the preview and the full-screen
// view: fitted to the size asked for, and never waiting on or believing a
// file that is no picture.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <future>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "tests/platform/JpegFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/LibjpegOracle.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/freedesktop/qt/QtPictures.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::ReadFileBytes;
using hinatamado::testing::WriteFileBytes;

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kYellow = qRgb(255, 255, 0);

// Red and green above, blue and yellow below.
QImage Quadrants(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kYellow));
    return picture;
}

bool Near(QRgb seen, QRgb wanted) {
    return std::abs(qRed(seen) - qRed(wanted)) < 40 && std::abs(qGreen(seen) - qGreen(wanted)) < 40 &&
           std::abs(qBlue(seen) - qBlue(wanted)) < 40 && qAlpha(seen) == 255;
}

struct Point {
    int x, y;
    QRgb colour;
};

TEST(PictureDecoderTest, FitsThePictureToTheSizeAsked) {
    TemporaryFolder folder("hinatamado-decoder");
    struct FitCase {
        const char* what;
        QSize target;
        PictureFit fit;
        QSize output;
        std::vector<Point> points;
    };
    // The 400x300 picture covering a square loses 50 pixels on either side.
    const FitCase cases[] = {
        {"cover, shrunk", {200, 200}, PictureFit::Cover, {200, 200},
         {{40, 40, kRed}, {160, 40, kGreen}, {40, 160, kBlue}, {160, 160, kYellow}, {90, 50, kRed}, {110, 50, kGreen}}},
        {"cover, enlarged", {1200, 600}, PictureFit::Cover, {1200, 600},
         {{300, 100, kRed}, {900, 100, kGreen}, {300, 500, kBlue}, {900, 500, kYellow}}},
        {"stretch", {100, 50}, PictureFit::Stretch, {100, 50},
         {{20, 10, kRed}, {80, 10, kGreen}, {20, 40, kBlue}, {80, 40, kYellow}}},
        {"clip to a smaller screen", {300, 100}, PictureFit::Clip, {300, 100},
         {{100, 50, kRed}, {250, 50, kGreen}, {0, 0, kRed}, {299, 99, kGreen}}},
        {"clip to a larger screen", {1000, 1000}, PictureFit::Clip, {400, 300},
         {{100, 100, kRed}, {300, 100, kGreen}, {100, 200, kBlue}, {300, 200, kYellow}}},
    };
    for (const char* extension : {"jpg", "png", "bmp"}) {
        std::string path = folder / (std::string("quarters.") + extension);
        ASSERT_TRUE(Quadrants(400, 300).save(QString::fromStdString(path), nullptr, 95));
        for (const FitCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " of " + path);
            Status failure;
            QImage picture = DecodePicture(path, c.target, c.fit, failure);
            ASSERT_TRUE(failure) << failure.message();
            EXPECT_EQ(picture.size(), c.output);
            for (const Point& p : c.points)
                EXPECT_TRUE(Near(picture.pixel(p.x, p.y), p.colour))
                    << "at " << p.x << "," << p.y << ": " << std::hex << picture.pixel(p.x, p.y);
        }
    }
}

TEST(PictureDecoderTest, SeeThroughPixelsStaySeeThrough) {
    TemporaryFolder folder("hinatamado-decoder");
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 128));
    std::string path = folder / "half.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    Status failure;
    QImage decoded = DecodePicture(path, {4, 4}, PictureFit::Stretch, failure);
    ASSERT_TRUE(failure) << failure.message();
    QRgb p = decoded.convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
    EXPECT_NEAR(qAlpha(p), 128, 2);
    EXPECT_NEAR(qRed(p), 255, 3);
    EXPECT_EQ(qGreen(p), 0);
}

// Enlarged, every output pixel lies between the two source pixels nearest to
// its centre, in proportion, and beyond the outermost centres it is the edge
// pixel: a picture whose red steps with its column and whose green with its
// row shows to a fifth of a pixel where each output pixel came from (every row
// of an output many times taller than the rows the scaler keeps at once).
TEST(PictureDecoderTest, AnEnlargedPictureIsInterpolatedBetweenItsNearestPixels) {
    TemporaryFolder folder("hinatamado-decoder");
    constexpr int kWidth = 50, kHeight = 40, kRedStep = 5, kGreenStep = 6;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) picture.setPixel(x, y, qRgb(x * kRedStep, y * kGreenStep, 0));
    const std::string path = folder / "ramps.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    struct EnlargeCase {
        const char* what;
        QSize target;
        PictureFit fit;
        double scaleX, scaleY, offsetX, offsetY;  // source pixels per output pixel; where the output begins
    };
    // Covering 600x300, the picture is twelve times as large and 7.5 of its rows are cut above and below.
    const EnlargeCase cases[] = {
        {"stretched", {517, 389}, PictureFit::Stretch, double(kWidth) / 517, double(kHeight) / 389, 0, 0},
        {"covering", {600, 300}, PictureFit::Cover, 1.0 / 12, 1.0 / 12, 0, 7.5},
        // A 4K screen's rows are shared out between threads.
        {"covering a 4K screen", {3840, 2160}, PictureFit::Cover, 1 / 76.8, 1 / 76.8, 0, 5.9375},
    };
    for (const EnlargeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Status failure;
        const QImage decoded = DecodePicture(path, c.target, c.fit, failure);
        ASSERT_TRUE(failure) << failure.message();
        ASSERT_EQ(decoded.size(), c.target);
        auto expected = [](int at, double scale, double offset, int size) {
            return std::clamp((at + 0.5) * scale + offset - 0.5, 0.0, size - 1.0);
        };
        int wrong = 0;
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x) {
                const QRgb p = decoded.pixel(x, y);
                const double red = kRedStep * expected(x, c.scaleX, c.offsetX, kWidth),
                             green = kGreenStep * expected(y, c.scaleY, c.offsetY, kHeight);
                if (std::abs(qRed(p) - red) > 1.5 || std::abs(qGreen(p) - green) > 1.5 || qBlue(p) != 0) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << p << std::dec << ", wanted about "
                                      << red << "," << green;
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The JPEGs the program reads itself (a progressive one's scans on threads
// of their own) come out as libjpeg decodes them, at their own size and
// reduced in the DCT, as a screen of half their sides takes them.
TEST(PictureDecoderTest, AJpegItReadsItselfIsLibjpegsPicture) {
    TemporaryFolder folder("hinatamado-decoder");
    // Odd sides within the MCUs; halved, still whole.
    const struct {
        testing::Coding coding;
        int width, height;
    } cases[] = {
        {{"progressive 4:2:0", false, 2, 2, 0, true, false}, 334, 210},
        {{"progressive grey, restarts", true, 1, 1, 3, true, false}, 334, 210},
        {{"baseline 4:2:0 (libjpeg's own)", false, 2, 2, 0, false, false}, 334, 210},
    };
    for (const auto& c : cases) {
        const std::string path = folder / "picture.jpg";
        const std::string jpeg = testing::Encode(testing::PhotoLike(c.width, c.height), c.width, c.height, c.coding);
        WriteFileBytes(path, jpeg);
        for (int eighths : {8, 4}) {
            SCOPED_TRACE(std::string(c.coding.name) + ", eighths " + std::to_string(eighths));
            const testing::Picture expected = testing::Libjpeg(jpeg, eighths);
            std::vector<uint32_t> rows;
            const Status status = DecodePictureRows(
                path, {expected.width, expected.height}, PictureFit::Cover, [](PictureSize) { return std::string(); },
                [&](int, const uint32_t* pixels, int width) { rows.insert(rows.end(), pixels, pixels + width); });
            ASSERT_TRUE(status) << status.message();
            EXPECT_TRUE(rows == expected.pixels);
        }
    }
}

// Where the taker of the rows offers its own memory (the X server's shared
// band), the decoder writes the rows there; they are the same rows.
TEST(PictureDecoderTest, RowsWrittenInPlaceAreTheRowsHandedOver) {
    TemporaryFolder folder("hinatamado-decoder");
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
    const std::string path = folder / "picture.jpg";
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "JPEG", 95));
    const struct {
        const char* what;
        PictureSize target;
    } cases[] = {{"as it is", {640, 360}}, {"enlarged", {1920, 1080}}, {"shrunk", {500, 280}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto decode = [&](bool inPlace, int& placed) {
            std::vector<uint32_t> rows, band(size_t(c.target.width) * 64);
            int bandFirst = 0;
            placed = 0;
            const PicturePlace place = [&](int y, int count) -> uint32_t* {
                if (count > 64) return nullptr;
                bandFirst = y;
                return band.data();
            };
            const Status status = DecodePictureRows(
                path, c.target, PictureFit::Cover, [](PictureSize) { return std::string(); },
                [&](int y, const uint32_t* pixels, int width) {
                    EXPECT_EQ(y, static_cast<int>(rows.size() / size_t(width)));
                    const uint32_t* slot = band.data() + size_t(y - bandFirst) * size_t(width);
                    if (pixels == slot) ++placed;
                    rows.insert(rows.end(), pixels, pixels + width);
                },
                inPlace ? place : PicturePlace());
            EXPECT_TRUE(status) << status.message();
            return rows;
        };
        int placedBefore = 0, placed = 0;
        const std::vector<uint32_t> expected = decode(false, placedBefore);
        EXPECT_EQ(decode(true, placed), expected);
        EXPECT_EQ(placed, c.target.height);
    }
}

// Shrinking averages across hundreds or thousands of source pixels per
// output pixel; their many small weights still make the mix of the colours.
TEST(PictureDecoderTest, AWidePictureShrunkToAPixelIsTheMixOfItsHalves) {
    TemporaryFolder folder("hinatamado-decoder");
    for (int width : {300, 1000, 10504}) {
        SCOPED_TRACE(width);
        QImage picture(width, 2, QImage::Format_RGB32);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 2; ++y) picture.setPixel(x, y, x < width / 2 ? kRed : kBlue);
        std::string path = folder / "wide.png";
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
        Status failure;
        QImage decoded = DecodePicture(path, {1, 1}, PictureFit::Stretch, failure);
        ASSERT_TRUE(failure) << failure.message();
        QRgb p = decoded.pixel(0, 0);
        EXPECT_NEAR(qRed(p), 128, 6);
        EXPECT_EQ(qGreen(p), 0);
        EXPECT_NEAR(qBlue(p), 128, 6);
        EXPECT_EQ(qAlpha(p), 255);
    }
}

// A file named like a picture that is none: refused at once, with a reason
// and its kind (what a window names), before anything of its claimed size
// exists. A FIFO must not wait for a
// writer; the guard below only keeps a broken decoder from hanging the run.
TEST(PictureDecoderTest, RefusesWhatIsNoPictureWithoutWaiting) {
    TemporaryFolder folder("hinatamado-decoder");
    const std::string fifo = folder / "fifo.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder / "folder.jpg");
    WriteFileBytes(folder / "text.png", "just text, no picture");
    const std::string sparse = folder / "sparse.jpg";
    WriteFileBytes(sparse, "");
    std::filesystem::resize_file(sparse, 8ull << 30);
    // A PNG claiming 30000x30000 pixels, 62 bytes long.
    WriteFileBytes(folder / "huge.png",
                   std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x02\0\0\0\xe9\x45\x6f\xed"
                               "\0\0\0\x05IDAT\x78\x9c\x63\0\0\x38\x29\xd9\xa2\0\0\0\0IEND\xae\x42\x60\x82",
                               62));

    // Cut off inside its header: a picture, but not one that can be read.
    WriteFileBytes(folder / "cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18));

    struct RefusedCase {
        const char* name;
        const char* reason;
        FailureKind kind;
    };
    const RefusedCase cases[] = {
        {"fifo.jpg", "not an ordinary file", FailureKind::NotTaken},
        {"folder.jpg", "not an ordinary file", FailureKind::NotTaken},
        {"text.png", "not a JPEG", FailureKind::NotTaken},
        {"sparse.jpg", "not a JPEG", FailureKind::NotTaken},
        {"huge.png", "30000x30000", FailureKind::TooLarge},
        {"missing.jpg", "No such file", FailureKind::MissingFile},
        {"missing/below.jpg", "No such file", FailureKind::MissingFile},
        {"cut.png", "", FailureKind::Unreadable},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Status failure;
        auto decoding = std::async(std::launch::async, [&] {
            return DecodePicture(folder / c.name, {640, 480}, PictureFit::Stretch, failure);
        });
        if (decoding.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets a blocked open return
            decoding.wait();
            if (writer >= 0) close(writer);
            FAIL() << "the decoder waited on " << c.name;
        }
        EXPECT_TRUE(decoding.get().isNull());
        ASSERT_FALSE(failure);
        EXPECT_NE(failure.message().find(c.reason), std::string::npos) << failure.message();
        EXPECT_EQ(failure.kind(), c.kind) << failure.message();
    }
}

// What this process has read from files so far, and the most memory it has
// held at once.
int64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        int64_t value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return -1;
}

int64_t PeakMemoryBytes() {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t{usage.ru_maxrss} * 1024;
}

// Qt reads an 8-bit BMP as palette indices, which become the palette's colours.
TEST(PictureDecoderTest, PaletteBmpKeepsItsColours) {
    TemporaryFolder folder("hinatamado-decoder");
    QImage indexed(9, 7, QImage::Format_Indexed8);
    indexed.setColorTable({kRed, kGreen, kBlue, kYellow, qRgb(12, 34, 56)});
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) indexed.setPixel(x, y, static_cast<uint>((x + 2 * y) % 5));
    const std::string path = folder / "palette.bmp";
    ASSERT_TRUE(indexed.save(QString::fromStdString(path), "BMP"));
    Status failure;
    QImage picture = DecodePicture(path, {}, PictureFit::Cover, failure);
    ASSERT_TRUE(failure) << failure.message();
    ASSERT_EQ(picture.size(), indexed.size());
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) EXPECT_EQ(picture.pixel(x, y), indexed.pixel(x, y)) << x << "," << y;
}

// Qt's GIF reader announces the frame's 186x255 and delivers the screen's
// 65282x255: taken at its word, every row it delivers overruns the row
// buffer by 260 KB.
TEST(PictureDecoderTest, RefusesAGifDecodedLargerThanAnnounced) {
    TemporaryFolder folder("hinatamado-decoder");
    const std::string path = folder / "wider.gif";
    WriteFileBytes(path, hinatamado::testing::GifWiderThanAnnounced());
    for (QSize target : {QSize(), QSize(64, 48), QSize(1920, 1080)}) {
        SCOPED_TRACE(target.width());
        Status failure;
        EXPECT_TRUE(DecodePicture(path, target, PictureFit::Cover, failure).isNull());
        EXPECT_NE(failure.message().find("announced 186x255 pixels but decodes 65282x255"), std::string::npos) << failure.message();
    }
}

TEST(PictureDecoderTest, ShowsATopDownBmpTheRightWayUp) {
    TemporaryFolder folder("hinatamado-decoder");
    const std::string path = folder / "top-down.bmp";
    WriteFileBytes(path, hinatamado::testing::TopDownBmp(8, 6));
    for (QSize target : {QSize(), QSize(80, 60)}) {
        SCOPED_TRACE(target.width());
        Status failure;
        QImage picture = DecodePicture(path, target, PictureFit::Stretch, failure);
        ASSERT_TRUE(failure) << failure.message();
        ASSERT_EQ(picture.size(), target.isValid() ? target : QSize(8, 6));
        const QRgb top = picture.pixel(1, 0), bottom = picture.pixel(1, picture.height() - 1);
        EXPECT_TRUE(Near(top, kRed)) << std::hex << top;
        EXPECT_TRUE(Near(bottom, kBlue)) << std::hex << bottom;
    }
}

// Where each scan of `jpeg` lies: its SOS segment's first byte, and the
// end of its entropy-coded data (the next marker that is no restart).
struct ScanPlace {
    size_t begin, end;
};
std::vector<ScanPlace> ScansOf(const std::string& jpeg) {
    std::vector<ScanPlace> scans;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == '\xff' && static_cast<uint8_t>(jpeg[at + 1]) != 0xd9) {
        const size_t length = static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]);
        size_t next = at + 2 + length;
        if (static_cast<uint8_t>(jpeg[at + 1]) == 0xda) {
            while (next + 1 < jpeg.size()) {
                const auto after = static_cast<uint8_t>(jpeg[next + 1]);
                if (jpeg[next] == '\xff' && after != 0 && (after < 0xd0 || after > 0xd7)) break;
                ++next;
            }
            scans.push_back({at, next});
        }
        at = next;
    }
    return scans;
}

// `jpeg` with its scan `index` there `times` times over.
std::string WithScanRepeated(const std::string& jpeg, size_t index, int times) {
    const ScanPlace scan = ScansOf(jpeg).at(index);
    std::string out = jpeg.substr(0, scan.end);
    for (int i = 1; i < times; ++i) out += jpeg.substr(scan.begin, scan.end - scan.begin);
    return out + jpeg.substr(scan.end);
}

// A flat grey 512x512 JPEG in `scans`.
std::string FlatGreyJpeg(const std::vector<jpeg_scan_info>& scans, bool grey) {
    const testing::Coding coding{"flat", grey, 1, 1, 0, true, false, scans.data(), static_cast<int>(scans.size())};
    return testing::Encode(std::vector<uint8_t>(512 * 512 * 3, 128), 512, 512, coding);
}

// Each scan of a progressive JPEG is a pass over the picture, however few
// bytes it takes in the file: any progression libjpeg takes within the
// scans a program writes is shown, one coefficient a scan too; a band read
// over and over, or more scans than that, is refused by the limit it hits,
// and a scan that reads again what was read is damage.
TEST(PictureDecoderTest, ShowsEveryProgressionWithinTheLimitsAndRefusesTheRest) {
    TemporaryFolder folder("hinatamado-decoder");
    // The grey picture's DC, then each AC coefficient alone; the colour one's
    // chroma after in one band each (64 and 66 scans).
    std::vector<jpeg_scan_info> greyOneEach = {{1, {0}, 0, 0, 0, 0}}, colourOneEach = {{3, {0, 1, 2}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k) {
        greyOneEach.push_back({1, {0}, k, k, 0, 0});
        colourOneEach.push_back({1, {0}, k, k, 0, 0});
    }
    colourOneEach.push_back({1, {1}, 1, 63, 0, 0});
    colourOneEach.push_back({1, {2}, 1, 63, 0, 0});
    // Every coefficient first read at the 10th bit, then refined to the last
    // one in bands of 16: 4 + 4 * 10 = 44 scans, the coefficients read 11 times over.
    std::vector<jpeg_scan_info> refinedToTheLast = {{1, {0}, 0, 0, 0, 10}};
    for (int k = 1; k < 64; k += 21) refinedToTheLast.push_back({1, {0}, k, k + 20, 0, 10});
    for (int bit = 10; bit > 0; --bit) {
        refinedToTheLast.push_back({1, {0}, 0, 0, bit, bit - 1});
        for (int k = 1; k < 64; k += 21) refinedToTheLast.push_back({1, {0}, k, k + 20, bit, bit - 1});
    }
    // Each colour component's each coefficient alone: 192 scans.
    std::vector<jpeg_scan_info> everyOneAlone;
    for (int c = 0; c < 3; ++c) everyOneAlone.push_back({1, {c}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) everyOneAlone.push_back({1, {c}, k, k, 0, 0});
    // The grey picture's whole band read once, and then again.
    const std::string wholeBand = FlatGreyJpeg({{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}}, true);
    struct ScanCase {
        const char* what;
        std::string jpeg;
        const char* refusal;  // nullptr where it is shown
        FailureKind kind = FailureKind::Unreadable;
    };
    const ScanCase cases[] = {
        {"a program's usual 6 scans", testing::ProgressiveJpegWithScans(512, 512, 6), nullptr},
        {"64 scans, a coefficient each", FlatGreyJpeg(greyOneEach, true), nullptr},
        {"66 scans, a coefficient each", FlatGreyJpeg(colourOneEach, false), nullptr},
        {"44 scans refining every bit", FlatGreyJpeg(refinedToTheLast, true), nullptr},
        {"the whole band read 14 times", WithScanRepeated(wholeBand, 1, 14), nullptr},
        {"the whole band read 15 times", WithScanRepeated(wholeBand, 1, 15), "coefficients"},
        {"192 scans, a coefficient each", FlatGreyJpeg(everyOneAlone, false), "scans"},
        {"a scan read again, 24 scans", testing::ProgressiveJpegWithScans(512, 512, 24), "Inconsistent progression",
         FailureKind::Damaged},
        {"a scan read again, 1000 scans", testing::ProgressiveJpegWithScans(512, 512, 1000),
         "Inconsistent progression", FailureKind::Damaged},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "scans.jpg";
        ASSERT_FALSE(c.jpeg.empty());
        WriteFileBytes(path, c.jpeg);
        Status failure;
        QImage picture = DecodePicture(path, {64, 64}, PictureFit::Cover, failure);
        EXPECT_EQ(picture.isNull(), c.refusal != nullptr) << failure.message();
        if (!c.refusal) {
            EXPECT_NEAR(qGray(picture.pixel(10, 10)), 128, 1);
            continue;
        }
        EXPECT_NE(failure.message().find(c.refusal), std::string::npos) << failure.message();
        EXPECT_EQ(failure.kind(), c.kind) << failure.message();
    }
}

// All of the picture decoded, the rows the output does not use too, and the
// file read to its end: any damage libjpeg meets refuses it as damaged, in
// one line, and a file whose data is whole is shown, as libjpeg shows it,
// whatever follows it or is missing after it.
TEST(PictureDecoderTest, ADamagedJpegIsRefusedAndAWholeOneShown) {
    TemporaryFolder folder("hinatamado-decoder");
    const int width = 203, height = 157;
    auto encode = [&](testing::Coding coding, int salt = 0) {
        std::vector<uint8_t> rgb = testing::PhotoLike(width, height);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(rgb[i] + salt * (i % 7));
        return testing::Encode(rgb, width, height, coding);
    };
    const std::string baseline = encode({"baseline", false, 2, 2, 0, false, false});
    const std::string restarts = encode({"restarts", false, 2, 2, 4, false, false});
    const std::string progressive = encode({"progressive", false, 2, 2, 0, true, false});
    const std::string other = encode({"baseline", false, 2, 2, 0, false, false}, 3);
    const std::vector<ScanPlace> scans = ScansOf(progressive);
    ASSERT_EQ(scans.size(), 10u);
    const ScanPlace data = ScansOf(baseline).at(0);
    const size_t restart = restarts.find("\xff\xd2", ScansOf(restarts).at(0).begin);
    ASSERT_NE(restart, std::string::npos);
    // A table segment follows the progressive picture's 4th scan.
    ASSERT_EQ(progressive.substr(scans[3].end, 2), "\xff\xc4");
    const std::string arithmetic(testing::kJpegArithmetic);
    std::string jfif2 = baseline;
    jfif2[11] = 2;  // JFIF 2.01, which libjpeg does not know
    struct DamageCase {
        const char* what;
        std::string jpeg;
        PictureFit fit = PictureFit::Cover;
    };
    const DamageCase damaged[] = {
        {"baseline, cut amid its data", baseline.substr(0, (data.begin + data.end) / 2)},
        {"baseline, cut amid its data, the cut rows not shown",
         baseline.substr(0, data.end - (data.end - data.begin) / 8), PictureFit::Clip},
        {"progressive, cut amid its 6th scan", progressive.substr(0, (scans[5].begin + scans[5].end) / 2)},
        {"progressive, cut amid its last scan", progressive.substr(0, scans[9].end - 40)},
        {"progressive, cut amid the tables between scans", progressive.substr(0, scans[3].end + 6)},
        {"two pictures' halves spliced", baseline.substr(0, (data.begin + data.end) / 2) +
                                             other.substr((data.begin + data.end) / 2 - 40)},
        {"bytes no unit wants before the end", baseline.substr(0, data.end) + std::string(39, '\x11') + "\xff\xd9"},
        {"a restart marker out of turn", std::string(restarts).replace(restart, 2, "\xff\xd5")},
        {"a marker amid the data", std::string(baseline).insert((data.begin + data.end) / 2, "\xff\xd0")},
        {"a scan read again", WithScanRepeated(progressive, 1, 2)},
        // Arithmetic coding reads on past its data's end without a word.
        {"arithmetic coding without its end marker", arithmetic.substr(0, arithmetic.size() - 2)},
    };
    for (const DamageCase& c : damaged) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(folder / "damaged.jpg", c.jpeg);
        Status failure;
        EXPECT_TRUE(DecodePicture(folder / "damaged.jpg", {width, height / 2}, c.fit, failure).isNull());
        EXPECT_EQ(failure.kind(), FailureKind::Damaged) << failure.message();
        EXPECT_FALSE(failure.message().empty());
        EXPECT_EQ(failure.message().find('\n'), std::string::npos) << failure.message();
    }
    const DamageCase whole[] = {
        {"baseline without its end marker", baseline.substr(0, baseline.size() - 2)},
        {"progressive without its end marker", progressive.substr(0, progressive.size() - 2)},
        {"progressive, cut after its 5th scan", progressive.substr(0, scans[4].end)},
        {"progressive, cut after its 1st scan", progressive.substr(0, scans[0].end)},
        {"progressive, cut after the tables of its 9th scan", progressive.substr(0, scans[8].begin)},
        {"an unknown JFIF revision", jfif2},
        {"garbage after the end marker", baseline + std::string(100, '\x22')},
    };
    for (const DamageCase& c : whole) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(folder / "whole.jpg", c.jpeg);
        const testing::Picture expected = testing::Libjpeg(c.jpeg, 8);
        std::vector<uint32_t> rows;
        const Status status = DecodePictureRows(
            folder / "whole.jpg", {width, height}, PictureFit::Cover, [](PictureSize) { return std::string(); },
            [&](int, const uint32_t* pixels, int w) { rows.insert(rows.end(), pixels, pixels + w); });
        ASSERT_TRUE(status) << status.message();
        EXPECT_TRUE(rows == expected.pixels);
    }
}

// libjpeg-turbo 2.1.5 crops a JPEG of 4x2 or 2x4 luma sampling at a reduced
// scale with the wrong chroma: the columns a screen or a preview shows are
// those of libjpeg's picture at that scale, uncropped.
TEST(PictureDecoderTest, AJpegCroppedAtAReducedScaleKeepsItsColours) {
    TemporaryFolder folder("hinatamado-decoder");
    struct CropCase {
        int h, v;
        int width, height;  // the picture's
        int eighths;        // the scale the target takes
        int targetWidth;    // the target's, of the height at that scale: only columns cut, none scaled
    };
    const CropCase cases[] = {
        {4, 2, 8000, 2400, 4, 1920}, {2, 4, 8000, 2400, 4, 1920}, {1, 1, 8000, 2400, 4, 1920},
        {4, 2, 640, 424, 2, 73},     {2, 4, 640, 424, 2, 73},     {1, 1, 640, 424, 2, 73},
        {2, 2, 640, 424, 2, 73},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << "x" << c.v << ", " << c.width << "x" << c.height);
        const std::string jpeg = testing::Encode(testing::PhotoLike(c.width, c.height), c.width, c.height,
                                                 {"sampled", false, c.h, c.v, 0, false, false});
        WriteFileBytes(folder / "wide.jpg", jpeg);
        const testing::Picture expected = testing::Libjpeg(jpeg, c.eighths);
        const int left = (expected.width - c.targetWidth) / 2;
        std::vector<uint32_t> rows;
        const Status status = DecodePictureRows(
            folder / "wide.jpg", {c.targetWidth, expected.height}, PictureFit::Cover,
            [](PictureSize) { return std::string(); },
            [&](int, const uint32_t* pixels, int w) { rows.insert(rows.end(), pixels, pixels + w); });
        ASSERT_TRUE(status) << status.message();
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.targetWidth) * static_cast<size_t>(expected.height));
        int worst = 0;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < c.targetWidth; ++x) {
                const uint32_t seen = rows[static_cast<size_t>(y) * c.targetWidth + x],
                               wanted = expected.pixels[static_cast<size_t>(y) * expected.width + left + x];
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(static_cast<int>(seen >> shift & 255) -
                                                     static_cast<int>(wanted >> shift & 255)));
            }
        // libjpeg's own crop makes the edge columns of its upsampled chroma
        // otherwise by a few levels; never more.
        EXPECT_LE(worst, 16);
    }
}

// Thirty zTXt chunks of 8 MB of text each, in 230 KB of file: the decoder
// needs none of them and must not inflate or keep them.
TEST(PictureDecoderTest, LeavesTextChunksUninflated) {
    TemporaryFolder folder("hinatamado-decoder");
    const int64_t before = PeakMemoryBytes();
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        const std::string path = folder / "text.png";
        WriteFileBytes(path, hinatamado::testing::PngWithInflatingText(30, interlaced));
        Status failure;
        QImage picture = DecodePicture(path, {16, 16}, PictureFit::Stretch, failure);
        ASSERT_TRUE(failure) << failure.message();
        EXPECT_EQ(qGray(picture.pixel(5, 5)), 128);
    }
    EXPECT_LT(PeakMemoryBytes() - before, int64_t{48} << 20);
}

// A JPEG start followed by 2 GB of zeros (a sparse file): libjpeg looks for
// the next marker byte by byte through all of it unless told otherwise.
TEST(PictureDecoderTest, RefusesAJpegFollowedByGarbageWithoutReadingItAll) {
    TemporaryFolder folder("hinatamado-decoder");
    std::string picture = hinatamado::testing::ProgressiveJpegWithScans(64, 64, 6);
    ASSERT_GT(picture.size(), 2u);
    const std::string cases[][2] = {
        {"start.jpg", "\xff\xd8\xff"},
        {"cut.jpg", picture.substr(0, picture.size() - 2)},  // the scans, without the end marker
    };
    for (const auto& [name, head] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        WriteFileBytes(path, head);
        std::filesystem::resize_file(path, int64_t{2} << 30);
        const int64_t before = BytesRead();
        Status failure;
        EXPECT_TRUE(DecodePicture(path, {64, 48}, PictureFit::Cover, failure).isNull());
        EXPECT_NE(failure.message().find("garbage"), std::string::npos) << failure.message();
        EXPECT_LT(BytesRead() - before, int64_t{64} << 20);
    }
}

// A PNG written by libpng itself, every row with `filter`, from 8-bit
// samples of `channels` channels.
std::string WritePng(const std::string& path, int width, int height, int channels, int filter, bool interlaced,
                     const std::vector<uint8_t>& samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    const int colours[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA};
    png_set_IHDR(png, info, width, height, 8, colours[channels - 1],
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, filter);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(const_cast<png_bytep>(&samples[static_cast<size_t>(y * width * channels)]));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ReadFileBytes(path);
}

// The common PNGs (8 bits, not interlaced, no palette) are read without
// libpng; what comes out is what libpng makes of the same pixels stored
// interlaced, for every filter, layout and awkward size.
TEST(PictureDecoderTest, APlainPngDecodesAsLibpngDecodesIt) {
    TemporaryFolder folder("hinatamado-decoder");
    const QSize sizes[] = {{1, 1}, {17, 5}, {1, 9}, {33, 1}, {64, 40}};
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    uint32_t seed = 1;
    for (int channels = 1; channels <= 4; ++channels)
        for (int filter : filters)
            for (QSize size : sizes) {
                SCOPED_TRACE(std::to_string(channels) + " channels, filter " + std::to_string(filter) + ", " +
                             std::to_string(size.width()) + "x" + std::to_string(size.height()));
                std::vector<uint8_t> samples(static_cast<size_t>(size.width() * size.height() * channels));
                for (uint8_t& sample : samples) sample = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
                WritePng(folder / "plain.png", size.width(), size.height(), channels, filter, false, samples);
                WritePng(folder / "interlaced.png", size.width(), size.height(), channels, filter, true, samples);
                Status failure;
                const QImage plain = DecodePicture(folder / "plain.png", size, PictureFit::Stretch, failure);
                ASSERT_TRUE(failure) << failure.message();
                const QImage reference = DecodePicture(folder / "interlaced.png", size, PictureFit::Stretch, failure);
                ASSERT_TRUE(failure) << failure.message();
                EXPECT_EQ(plain, reference);
            }
}

// Damage a plain PNG's reader meets after the header fails as libpng's does.
TEST(PictureDecoderTest, RefusesADamagedPlainPng) {
    TemporaryFolder folder("hinatamado-decoder");
    std::vector<uint8_t> samples(17 * 6 * 3);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7);
    const std::string good = WritePng(folder / "good.png", 17, 6, 3, PNG_FILTER_PAETH, false, samples);
    auto chunk = [](const std::string& type, const std::string& data) {
        std::string bytes;
        for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>(data.size() >> shift);
        bytes += type + data;
        const uint32_t crc = static_cast<uint32_t>(
            crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>(crc >> shift);
        return bytes;
    };
    // The file's IHDR claiming `height` rows, its checksum right.
    auto withHeight = [&](int height) {
        std::string ihdr = good.substr(16, 13);
        ihdr[7] = static_cast<char>(height);
        return good.substr(0, 8) + chunk("IHDR", ihdr) + good.substr(8 + 25);
    };
    const size_t idat = good.find("IDAT");
    std::string wrongCrc = good;
    wrongCrc[idat + 4 + (static_cast<uint8_t>(good[idat - 1]))] ^= 1;
    struct DamageCase {
        const char* what;
        std::string bytes;
    };
    const DamageCase cases[] = {
        {"a wrong checksum", wrongCrc},
        {"cut inside its data", good.substr(0, idat + 20)},
        {"cut after its data", good.substr(0, good.find("IEND") - 4 - 4)},
        {"fewer data than rows", withHeight(7)},
        {"picture data before IHDR", good.substr(0, 8) + chunk("IDAT", "") + good.substr(8)},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(folder / "damaged.png", c.bytes);
        Status failure;
        EXPECT_TRUE(DecodePicture(folder / "damaged.png", {17, 6}, PictureFit::Stretch, failure).isNull());
        ASSERT_FALSE(failure);
        EXPECT_EQ(failure.kind(), FailureKind::Unreadable) << failure.message();
        EXPECT_FALSE(failure.message().empty());
    }
    // More data than rows is shown, as libpng shows it: its first rows.
    for (const auto& [name, bytes, height] : {std::tuple{"good.png", good, 6}, std::tuple{"long.png", withHeight(5), 5}}) {
        SCOPED_TRACE(name);
        Status failure;
        WriteFileBytes(folder / name, bytes);
        const QImage shown = DecodePicture(folder / name, {17, height}, PictureFit::Stretch, failure);
        ASSERT_FALSE(shown.isNull()) << failure.message();
        EXPECT_EQ(shown, DecodePicture(folder / "good.png", {17, 6}, PictureFit::Stretch, failure).copy(0, 0, 17, height));
    }
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
