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
    // A picture with a palette is decoded whole instead: the PNG reader's
    // own scaling mixes palette indices, not colours, and shows dots.
    const QImage::Format stored = reader.imageFormat();
    const bool palette = stored == QImage::Format_Indexed8 || stored == QImage::Format_Mono ||
                         stored == QImage::Format_MonoLSB;
    const bool scaled = shown.isValid() && !shown.isEmpty();
    if (scaled && !palette) reader.setScaledSize(shown);
    QImage picture = reader.read();
    if (picture.isNull()) return false;
    if (picture.colorCount() > 0) picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (scaled && picture.size() != shown)
        picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
