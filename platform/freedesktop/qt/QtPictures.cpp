#include "platform/freedesktop/qt/QtPictures.h"

#include "platform/freedesktop/pictures/HeifPicture.h"

#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/freedesktop/qt/QtFacilities.h"

namespace hinatamado::platform::freedesktop {
namespace {

constexpr int64_t kMaxShownPixels = int64_t{1} << 26;

// Qt's readers for the formats our own decoder leaves to them; the format is
// known from the first bytes, so no reader guesses (guessing would load every
// image plug-in to ask it).
class QtWholePicture final : public WholePicture {
public:
    QtWholePicture(int fd, WholePictureFormat format) : format_(format) {
        if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            close(fd);
            return;
        }
        reader_.setDevice(&file_);
        reader_.setFormat(format == WholePictureFormat::Gif ? "gif" : "bmp");
        reader_.setAutoDetectImageFormat(false);
    }

    PictureSize Size() override {
        if (!file_.isOpen()) return {};
        QSize size = reader_.size();
        // A BMP stored top row first says so with a negative height, which
        // Qt's reader passes on as it is (and decodes the right way up).
        if (format_ == WholePictureFormat::Bmp && size.height() < 0 && size.height() > INT_MIN)
            size.setHeight(-size.height());
        return size.isValid() ? PictureSize{size.width(), size.height()} : PictureSize{};
    }

    std::string Read() override {
        const PictureSize natural = Size();
        // Qt's GIF reader decodes at the size of the logical screen but
        // announces the first frame's when the screen is far larger: such a
        // file is refused before its reader allocates the larger picture.
        if (format_ == WholePictureFormat::Gif) {
            unsigned char head[10];
            if (pread(file_.handle(), head, sizeof head, 0) == sizeof head) {
                const auto word = [&](int at) { return head[at] | head[at + 1] << 8; };
                const int width = word(6), height = word(8);
                if (width != 0 && height != 0 && (width != natural.width || height != natural.height))
                    return DecodedAtAnotherSize(natural, {width, height});
            }
        }
        // These readers decode the whole picture first, within Qt's own bound.
        const int64_t limit = int64_t{QImageReader::allocationLimit()} << 20;  // 0: none
        if (limit > 0 && int64_t{natural.width} * natural.height * 4 > limit)
            return "the picture is too large for its reader (" + std::to_string(natural.width) + "x" +
                   std::to_string(natural.height) + " pixels)";
        picture_ = reader_.read();
        if (picture_.isNull()) return Error();
        for (QRgb colour : picture_.colorTable()) colours_.push_back(qPremultiply(colour));
        return {};
    }

    PictureSize Decoded() override { return {picture_.width(), picture_.height()}; }

    void Row(int y, int left, uint32_t* pixels, int width) override {
        // Never more than the buffer holds, whatever size the picture has.
        const bool inside = y >= 0 && y < picture_.height() && left >= 0 && left < picture_.width();
        const size_t count = inside ? static_cast<size_t>(std::min(picture_.width() - left, width)) : 0;
        std::fill(pixels + count, pixels + width, 0u);
        if (count == 0) return;
        const QRgb* source = reinterpret_cast<const QRgb*>(picture_.constScanLine(y)) + left;
        switch (picture_.format()) {
        case QImage::Format_ARGB32_Premultiplied:
            std::memcpy(pixels, source, count * 4);
            return;
        case QImage::Format_RGB32:
            for (size_t x = 0; x < count; ++x) pixels[x] = source[x] | 0xff000000u;
            return;
        case QImage::Format_ARGB32:
            for (size_t x = 0; x < count; ++x) pixels[x] = qPremultiply(source[x]);
            return;
        case QImage::Format_Indexed8: {
            // An index past the colour table is a pixel of no colour.
            const uchar* index = picture_.constScanLine(y) + left;
            for (size_t x = 0; x < count; ++x) pixels[x] = index[x] < colours_.size() ? colours_[index[x]] : 0u;
            return;
        }
        default: {
            // One row at a time, so no second picture-size buffer appears.
            QImage one = picture_.copy(left, y, static_cast<int>(count), 1)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            std::memcpy(pixels, one.constScanLine(0), count * 4);
        }
        }
    }

    std::string Error() override {
        return file_.isOpen() ? reader_.errorString().toStdString() : file_.errorString().toStdString();
    }

private:
    WholePictureFormat format_;
    QFile file_;
    QImageReader reader_;
    QImage picture_;
    std::vector<uint32_t> colours_;  // its colour table, premultiplied
};

}  // namespace

std::unique_ptr<WholePicture> OpenQtPicture(int fd, WholePictureFormat format, std::string&) {
    // HEIC and AVIF are read here too, beside Qt's readers, so that libheif
    // and its codecs are mapped only when such a picture must be read.
    if (format == WholePictureFormat::Heif) return OpenHeifPicture(fd);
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
            picture = QImage(output.width, output.height, QImage::Format_ARGB32_Premultiplied);
            return picture.isNull() ? "not enough memory for the picture" : "";
        },
        [&](int y, const uint32_t* pixels, int width) {
            if (!picture.isNull()) std::memcpy(picture.scanLine(y), pixels, static_cast<size_t>(width) * 4);
        });
    if (tooLargeToShow) failure = Status::Failure(failure.message(), FailureKind::TooLarge);
    if (failure && picture.isNull()) failure = Status::Failure("not enough memory for the picture");
    if (!failure) picture = QImage();
    return picture;
}

}  // namespace hinatamado::platform::freedesktop
