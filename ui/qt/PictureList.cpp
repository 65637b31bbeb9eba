#include "ui/qt/PictureList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "ui/DeskTopBMP.h"

namespace hinatamado {
namespace {

// Copy when the source allows it, nothing otherwise; data without a file
// list is refused.
void GiveDropFeedback(QDragMoveEvent* event) {
    if (DeskTopBMP::AcceptsDrag(PictureList::OffersFileList(event->mimeData())) &&
        (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

}  // namespace

PictureList::PictureList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text: the list lays out a long album without
    // asking each row its size.
    setUniformItemSizes(true);
    setSortingEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

bool PictureList::OffersFileList(const QMimeData* data) { return data && data->hasUrls(); }

void PictureList::dragEnterEvent(QDragEnterEvent* event) { GiveDropFeedback(event); }

void PictureList::dragMoveEvent(QDragMoveEvent* event) { GiveDropFeedback(event); }

void PictureList::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!OffersFileList(data)) {
        event->ignore();
        return;
    }
    std::vector<std::string> fileNames;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) fileNames.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onDropFiles) onDropFiles(fileNames);
}

// As in a list box, a click on the empty area or with Ctrl keeps the
// selection; only the program itself clears it.
QItemSelectionModel::SelectionFlags PictureList::selectionCommand(const QModelIndex& index, const QEvent*) const {
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

void PictureList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

// The style's own focus mark on a list is a faint frame; a list that has the
// keyboard shows a ring in the selection colour inside its border.
void PictureList::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(viewport());
    const int width = std::max(2, fontMetrics().height() / 8);
    QPen ring(palette().color(QPalette::Active, QPalette::Highlight), width);
    ring.setJoinStyle(Qt::MiterJoin);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
}

void PictureList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void PictureList::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

}  // namespace hinatamado
