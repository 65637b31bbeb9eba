#include "ui/qt/FullScreenView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace hinatamado {

FullScreenView::FullScreenView(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("View"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
}

// The monitor of the window the view belongs to, as the user looks there.
const QScreen* FullScreenView::Screen() const {
    if (const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr)
        if (const QScreen* screen = window->screen()) return screen;
    return QGuiApplication::primaryScreen();
}

QSize FullScreenView::VisiblePixels() const {
    const QScreen* screen = Screen();
    return screen ? screen->size() * screen->devicePixelRatio() : QSize();
}

void FullScreenView::Open(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
    if (const QScreen* screen = Screen()) {
        setScreen(const_cast<QScreen*>(screen));
        setGeometry(screen->geometry());
    }
    showFullScreen();
    // The keys go to the view, not to the window behind it.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void FullScreenView::ShowPicture(QImage picture) {
    picture_ = std::move(picture);
    // Natural size means one picture pixel to one device pixel.
    picture_.setDevicePixelRatio(devicePixelRatioF());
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
