#include "ui/qt/PictureList.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace hinatamado {

PictureList::PictureList(QWidget* parent) : TableListBox(parent) {
    // Every row is one line of text: the list lays out a long album without
    // asking each row its size.
    setUniformItemSizes(true);
    MakeRoomForTheRing();
}

// A band between the border and the rows holds the focus ring, also while
// the list has no focus, so that nothing moves when it comes.
void PictureList::MakeRoomForTheRing() {
    const int ring = RingWidth();
    setViewportMargins(ring, ring, ring, ring);
}

// As in a list box, a click on the empty area or with Ctrl keeps the
// selection; only the program itself clears it.
QItemSelectionModel::SelectionFlags PictureList::selectionCommand(const QModelIndex& index, const QEvent*) const {
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

// The style's own focus mark on a list is a faint frame; a list that has the
// keyboard shows a ring in the selection colour inside its border. The ring
// is the list's own, around the rows: drawn on the scrolled rows it would
// scroll with them and leave pieces of itself among them.
int PictureList::RingWidth() const { return std::max(2, fontMetrics().height() / 8); }

bool PictureList::event(QEvent* event) {
    // The ring's width follows the font (and so the display's scale).
    if (event->type() == QEvent::FontChange) MakeRoomForTheRing();
    const bool handled = QListWidget::event(event);
    // The list's own paint events (its frame) come here; those of the rows
    // go to paintEvent through the viewport.
    if (event->type() == QEvent::Paint) PaintRingBand();
    return handled;
}

void PictureList::PaintRingBand() {
    const QRect rows = viewport()->geometry();
    const QRegion band = QRegion(rows.marginsAdded(viewportMargins())).subtracted(rows);
    QPainter painter(this);
    const QColor colour = hasFocus() ? palette().color(QPalette::Active, QPalette::Highlight)
                                     : palette().color(QPalette::Base);
    for (const QRect& part : band) painter.fillRect(part, colour);
}

void PictureList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    update();
}

void PictureList::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    update();
}

}  // namespace hinatamado
