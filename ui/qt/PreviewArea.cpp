#include "ui/qt/PreviewArea.h"

#include <QMouseEvent>
#include <QPixmap>

namespace hinatamado {

PreviewArea::PreviewArea(PictureDecoding decode, QWidget* parent)
    : QLabel(parent), work_(new PictureWork(std::move(decode), this)) {
    setScaledContents(true);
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

void PreviewArea::Decoded(DecodedPicture decoded, qreal ratio) {
    if (decoded.picture.isNull()) {
        if (onFailed) onFailed(decoded.path, decoded.error);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(decoded.picture));
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
}

void PreviewArea::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

}  // namespace hinatamado
