#include "ui/View.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/Platform.h"
#include "platform/freedesktop/PictureDecoder.h"

namespace hinatamado {

View::View(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("View"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, DesktopColour());
    setPalette(colours);
    setAutoFillBackground(true);
}

QColor View::DesktopColour() {
    QColor colour(QString::fromStdString(platform::Current().desktop().BackgroundColour()));
    return colour.isValid() ? colour : QColor(Qt::black);
}

void View::ShowPicture(const QString& path) {
    picture_ = QImage();
    error_.clear();
    if (!path.isEmpty()) {
        // Only the part that fits on the screen is ever seen, so a huge
        // picture is decoded no further than that.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize visible = screen ? screen->size() * screen->devicePixelRatio() : QSize();
        picture_ = platform::freedesktop::DecodePicture(QFile::encodeName(path).toStdString(), visible,
                                                        platform::freedesktop::PictureFit::Clip, error_);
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
