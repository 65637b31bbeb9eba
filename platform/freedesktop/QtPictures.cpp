/*
 * Reads PNG, GIF and BMP pictures through Qt from an open descriptor, and gathers decoded rows of
 * a picture into one image. A reader is asked for its size first, then reads the whole picture,
 * and only then gives out rows, converted to premultiplied pixels. Failures in opening are kept in
 * the reader and reported later by Error().
 */
#include "platform/freedesktop/QtPictures.h"

#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <cstring>

#include "platform/freedesktop/QtFacilities.h"

namespace hinatamado::platform::freedesktop {
namespace {

// 67,108,864 pixels, which is 256 MiB at four bytes each; 8192x8192 just passes.
constexpr int64_t kMaxShownPixels = int64_t{1} << 26;

// Qt's readers for the formats our own decoder leaves to them; the format is
// known from the first bytes, so no reader guesses (guessing would load every
// image plug-in to ask it).
class QtWholePicture final : public WholePicture {
public:
    QtWholePicture(int fd, WholePictureFormat format) {
        // The file takes over `fd` only when it opens, so a failure closes it here. The reader
        // then stays without a device, and Size() answers empty.
        if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            close(fd);
            return;
        }
        reader_.setDevice(&file_);
        reader_.setFormat(format == WholePictureFormat::Png ? "png" : format == WholePictureFormat::Gif ? "gif" : "bmp");
        reader_.setAutoDetectImageFormat(false);
    }

    PictureSize Size() override {
        if (!file_.isOpen()) return {};
        const QSize size = reader_.size();
        return size.isValid() ? PictureSize{size.width(), size.height()} : PictureSize{};
    }

    std::string Read() override {
        const QSize natural = reader_.size();
        // These readers decode the whole picture first, within Qt's own bound.
        const int64_t limit = int64_t{QImageReader::allocationLimit()} << 20;  // 0: none
        // The limit is in MiB, a pixel is counted as 4 bytes, and the product is taken in 64 bits.
        // With a limit of 256, 8192x8192 needs exactly 268,435,456 bytes and passes; 8193x8192 is
        // refused before the read.
        if (limit > 0 && int64_t{natural.width()} * natural.height() * 4 > limit)
            return "the picture is too large for its reader (" + std::to_string(natural.width()) + "x" +
                   std::to_string(natural.height()) + " pixels)";
        picture_ = reader_.read();
        return picture_.isNull() ? Error() : std::string();
    }

    void Row(int y, uint32_t* pixels) override {
        const size_t width = static_cast<size_t>(picture_.width());
        const QImage::Format kind = picture_.format();
        const QRgb* source = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        switch (kind) {
        case QImage::Format_ARGB32_Premultiplied:
            std::memcpy(pixels, source, width * 4);
            return;
        case QImage::Format_RGB32:
            // The top byte of this format carries no alpha, so it is set to opaque.
            for (size_t x = 0; x < width; ++x) pixels[x] = source[x] | 0xff000000u;
            return;
        case QImage::Format_ARGB32:
            // Colours are scaled by alpha: 0x80FF0000 becomes 0x80800000.
            for (size_t x = 0; x < width; ++x) pixels[x] = qPremultiply(source[x]);
            return;
        default: {
            // One row at a time, so no second picture-size buffer appears.
            QImage one =
                picture_.copy(0, y, picture_.width(), 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            std::memcpy(pixels, one.constScanLine(0), width * 4);
        }
        }
    }

    std::string Error() override {
        return file_.isOpen() ? reader_.errorString().toStdString() : file_.errorString().toStdString();
    }

private:
    // Declared before the reader that uses it as its device, so it is destroyed after it.
    QFile file_;
    QImageReader reader_;
    QImage picture_;
};

}  // namespace

// The status is left untouched even when the descriptor cannot be opened; the caller finds out
// from Size() and Error().
std::unique_ptr<WholePicture> OpenQtPicture(int fd, WholePictureFormat format, std::string&) {
    return std::make_unique<QtWholePicture>(fd, format);
}

QImage DecodePicture(const std::string& path, QSize target, PictureFit fit, Status& failure) {
    QImage picture;
    const PictureSize wanted = target.isValid() ? PictureSize{target.width(), target.height()} : PictureSize{};
    bool tooLargeToShow = false;
    failure = DecodePictureRows(
        path, wanted, fit,
        [&](PictureSize output) -> std::string {
            // Without a target the output has the picture's own size, which
            // the window shows only up to a sane size.
            if (int64_t{output.width} * output.height > kMaxShownPixels)
                return tooLargeToShow = true, "the picture is too large to show";
            // Its pixels start uninitialised and are filled by the row callback below.
            picture = QImage(output.width, output.height, QImage::Format_ARGB32_Premultiplied);
            return picture.isNull() ? "not enough memory for the picture" : "";
        },
        [&](int y, const uint32_t* pixels, int width) {
            if (!picture.isNull()) std::memcpy(picture.scanLine(y), pixels, static_cast<size_t>(width) * 4);
        });
    // The start callback can return only text, so the flag carries the kind of failure past it;
    // the message is kept.
    if (tooLargeToShow) failure = Status::Failure(failure.message(), FailureKind::TooLarge);
    // A Status is true on success, so this catches a decode that reports success but left no
    // image.
    if (failure && picture.isNull()) failure = Status::Failure("not enough memory for the picture");
    // Drops a partly filled image, so a failure always comes with a null one.
    if (!failure) picture = QImage();
    return picture;
}

}  // namespace hinatamado::platform::freedesktop
