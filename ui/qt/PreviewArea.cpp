#include "ui/qt/PreviewArea.h"

#include <QMouseEvent>
#include <QPixmap>

#include "platform/freedesktop/QtPictures.h"

namespace hinatamado {

PreviewArea::PreviewArea(QWidget* parent) : QLabel(parent) { setScaledContents(true); }

bool PreviewArea::ShowPicture(const std::string& path, std::string& error) {
    error.clear();
    if (path.empty()) {
        setPixmap(QPixmap());
        return true;
    }
    const qreal ratio = devicePixelRatioF();
    // Decoding at the shown size keeps a very large picture from stalling
    // the window: JPEG is then decoded only at a fraction of its pixels.
    QImage picture = platform::freedesktop::DecodePicture(path, size() * ratio,
                                                          platform::freedesktop::PictureFit::Stretch, error);
    if (picture.isNull()) return false;
    QPixmap pixmap = QPixmap::fromImage(std::move(picture));
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
    return true;
}

void PreviewArea::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

}  // namespace hinatamado
