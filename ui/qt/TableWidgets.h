#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

namespace hinatamado {

// The widgets the control table's builder makes for the gestures Qt's own
// widgets do not report; a window's own widget for such a control derives
// from one of them, so the builder wires it all the same.

// A list box: one row selectable, a double-click anywhere on it reported;
// takes file lists dropped from a file manager (copy only) once TakeDrops
// is called.
class TableListBox : public QListWidget {
public:
    explicit TableListBox(QWidget* parent = nullptr);

    void TakeDrops();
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
};

// A picture area, its picture stretched to its size; reports a click.
class TablePictureArea : public QLabel {
public:
    explicit TablePictureArea(QWidget* parent = nullptr);
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A three-state box whose clicks go to the behaviour, which decides the next
// state: the grey one comes from stored state only.
class TableThreeStateBox : public QCheckBox {
public:
    TableThreeStateBox(const QString& caption, QWidget* parent);
    std::function<void()> onClick;

protected:
    void nextCheckState() override;
};

}  // namespace hinatamado
