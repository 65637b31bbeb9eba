#pragma once
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include "ui/Layout.h"

namespace hinatamado {

// The window layouts are given in twips at 96 dpi; Qt's device-pixel scaling
// takes care of other densities.
constexpr int Twips(int twips) { return layout::ToPixels(twips); }

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

inline QSize TwipsSize(int width, int height) { return QSize(Twips(width), Twips(height)); }

// The given widths were chosen for a narrower system font; a caption with
// free room to its right grows to its full text rather than being cut off.
inline void WidenToCaption(QWidget* widget) {
    int wanted = widget->sizeHint().width();
    if (wanted > widget->width()) widget->resize(wanted, widget->height());
}

// Places a fixed-size window in the middle of its screen's work area; a
// window placed this way keeps the place when it is shown.
inline void CentreOnScreen(QWidget* window) {
    const QWidget* parent = window->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace hinatamado
