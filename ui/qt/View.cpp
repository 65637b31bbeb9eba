/*
 * Covers the primary screen with one picture at its natural size, from the top left corner, over
 * the desktop's background colour. ShowPicture decodes before the window appears and paintEvent
 * only draws the stored image, until a mouse press closes the view.
 */
#include "ui/qt/View.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/Platform.h"

namespace hinatamado {

View::View(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("View"));
    // Closing deletes the object, so it must be created with new and no pointer to it may be used
    // after a click has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, DesktopColour());
    setPalette(colours);
    setAutoFillBackground(true);
}

QColor View::DesktopColour() {
    QColor colour(QString::fromStdString(platform::Current().desktop().BackgroundColour()));
    // A colour text that Qt cannot parse gives black.
    return colour.isValid() ? colour : QColor(Qt::black);
}

void View::ShowPicture(const QString& path) {
    picture_ = QImage();
    if (!path.isEmpty()) {
        QImageReader reader(path);
        // Only the part that fits on the screen is ever seen, so a huge
        // picture is decoded no further than that.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize natural = reader.size();
        if (screen && natural.isValid()) {
            // Counted in device pixels: a 1920x1080 screen at ratio 2 shows 3840x2160, so a
            // 6000x2000 picture is clipped to 3840x2000, while one of 800x600 is read whole.
            QRect visible = QRect(QPoint(0, 0), screen->size() * screen->devicePixelRatio())
                                .intersected(QRect(QPoint(0, 0), natural));
            if (visible.size() != natural && reader.supportsOption(QImageIOHandler::ClipRect))
                reader.setClipRect(visible);
        }
        // A failed read leaves a null image; the window still opens and shows the background
        // alone.
        picture_ = reader.read();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    // Natural size means one picture pixel to one device pixel.
    picture_.setDevicePixelRatio(devicePixelRatioF());
    showFullScreen();
    update();
}

void View::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

void View::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

}  // namespace hinatamado
