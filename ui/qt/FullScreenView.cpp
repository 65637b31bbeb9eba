#include "ui/qt/FullScreenView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/freedesktop/QtPictures.h"

namespace hinatamado {

FullScreenView::FullScreenView(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("View"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
}

void FullScreenView::ShowPicture(const std::string& path, const QColor& colour, std::string& error) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
    picture_ = QImage();
    error.clear();
    if (!path.empty()) {
        // Only the part that fits on the screen is ever seen, so a huge
        // picture is decoded no further than that.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize visible = screen ? screen->size() * screen->devicePixelRatio() : QSize();
        picture_ = platform::freedesktop::DecodePicture(path, visible, platform::freedesktop::PictureFit::Clip, error);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    // Natural size means one picture pixel to one device pixel.
    picture_.setDevicePixelRatio(devicePixelRatioF());
    showFullScreen();
    // The keys go to the view, not to the window behind it.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    update();
}

void FullScreenView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

void FullScreenView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

// Esc, or any key, leaves the view as in every picture viewer.
void FullScreenView::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}

}  // namespace hinatamado
