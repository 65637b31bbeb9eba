#pragma once
#include "ui/qt/TableWidgets.h"

namespace hinatamado {

// The picture list: a list box of the table with a focus ring and the
// selection rules of a list box.
class PictureList : public TableListBox {
public:
    explicit PictureList(QWidget* parent = nullptr);

protected:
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
