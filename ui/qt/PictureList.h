#pragma once
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

namespace hinatamado {

// The picture list: takes file lists dropped from a file manager (copy only)
// and reports a double-click anywhere on it.
class PictureList : public QListWidget {
public:
    explicit PictureList(QWidget* parent = nullptr);

    // Local file names of a drop (the bytes of each name), in the order of
    // the drop.
    std::function<void(const std::vector<std::string>& paths)> onDropFiles;
    std::function<void()> onDoubleClick;

    static bool OffersFileList(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    int RingWidth() const;
    void MakeRoomForTheRing();
    void PaintRingBand();
};

}  // namespace hinatamado
