/*
 * Turns mouse and drag events into calls of the widgets' std::function members; a member left
 * empty is skipped. The mouse handlers let Qt's base class finish first, so a callback finds the
 * widget already updated.
 */
#include "ui/qt/TableWidgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include "ui/DeskTopBMP.h"

namespace hinatamado {
namespace {

// Copy when the source allows it, nothing otherwise; data without a file
// list is refused.
void GiveDropFeedback(QDragMoveEvent* event) {
    // Both conditions count: a file list whose source permits only moving is refused too.
    if (DeskTopBMP::AcceptsDrag(TableListBox::OffersFileList(event->mimeData())) &&
        (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

}  // namespace

TableListBox::TableListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
}

void TableListBox::TakeDrops() {
    setAcceptDrops(true);
    // Drag events of a scrolling view arrive at its viewport, so accepting them on the list alone
    // is not enough.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

bool TableListBox::OffersFileList(const QMimeData* data) { return data && data->hasUrls(); }

void TableListBox::dragEnterEvent(QDragEnterEvent* event) { GiveDropFeedback(event); }

void TableListBox::dragMoveEvent(QDragMoveEvent* event) { GiveDropFeedback(event); }

void TableListBox::dropEvent(QDropEvent* event) {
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

void TableListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

TablePictureArea::TablePictureArea(QWidget* parent) : QLabel(parent) { setScaledContents(true); }

void TablePictureArea::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the area cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

TableThreeStateBox::TableThreeStateBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    setTristate(true);
}

// Qt's own step to the next state is not called, so a click leaves the box as it is until the
// callback's side sets a state.
void TableThreeStateBox::nextCheckState() {
    if (onClick) onClick();
}

}  // namespace hinatamado
