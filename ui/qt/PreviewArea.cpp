#include "ui/qt/PreviewArea.h"

#include <QPixmap>

namespace hinatamado {

PreviewArea::PreviewArea(PictureDecoding decode, QWidget* parent)
    : TablePictureArea(parent), work_(new PictureWork(std::move(decode), this)) {
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
}

void PreviewArea::ShowPicture(const std::string& path) {
    if (path.empty()) {
        work_->Drop();
        setPixmap(QPixmap());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Decoding at the shown size keeps a very large picture quick: JPEG is
    // then decoded only at a fraction of its pixels.
    work_->Request(path, size() * ratio, platform::freedesktop::PictureFit::Stretch,
                   [this, ratio](DecodedPicture decoded) { Decoded(std::move(decoded), ratio); });
}

void PreviewArea::ShowNotice(const QString& text) {
    work_->Drop();
    setPixmap(QPixmap());
    setText(text);
}

void PreviewArea::Decoded(DecodedPicture decoded, qreal ratio) {
    if (decoded.picture.isNull()) {
        if (onFailed) onFailed(decoded.failure);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(decoded.picture));
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
}

}  // namespace hinatamado
