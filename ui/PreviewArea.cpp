#include "ui/PreviewArea.h"

#include <QFile>
#include <QMouseEvent>
#include <QPixmap>

#include "platform/freedesktop/PictureDecoder.h"

namespace hinatamado {

PreviewArea::PreviewArea(QWidget* parent) : QLabel(parent) { setScaledContents(true); }

bool PreviewArea::ShowPicture(const QString& path) {
    if (path.isEmpty()) {
        setPixmap(QPixmap());
        return true;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize shown = size() * ratio;
    // Decoding at the shown size keeps a very large picture from stalling
    // the window: JPEG readers then decode only a fraction of the pixels.
    QImage picture = platform::freedesktop::DecodePicture(QFile::encodeName(path).toStdString(), shown,
                                                          platform::freedesktop::PictureFit::Stretch, error_);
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
