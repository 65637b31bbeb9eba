#include "ui/qt/PreviewArea.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

#include "ui/qt/PictureFile.h"

namespace hinatamado {

PreviewArea::PreviewArea(QWidget* parent) : QLabel(parent) { setScaledContents(true); }

bool PreviewArea::ShowPicture(const std::string& path) {
    if (path.empty()) {
        setPixmap(QPixmap());
        return true;
    }
    std::unique_ptr<QFile> file = OpenPictureFile(path);
    if (!file) return false;
    const qreal ratio = devicePixelRatioF();
    const QSize shown = size() * ratio;
    QImageReader reader(file.get());
    // Decoding at the shown size keeps a very large picture from stalling
    // the window: JPEG readers then decode only a fraction of the pixels.
    if (shown.isValid() && !shown.isEmpty()) reader.setScaledSize(shown);
    QImage picture = reader.read();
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
