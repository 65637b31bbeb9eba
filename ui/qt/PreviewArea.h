#pragma once
#include <QLabel>
#include <QString>
#include <functional>

namespace hinatamado {

// The preview picture: shows a picture stretched to the area's size and
// reports clicks.
class PreviewArea : public QLabel {
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    // Loads `path` at the area's size; false, with the previous picture
    // kept, when it cannot be read.
    bool ShowPicture(const QString& path);

    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace hinatamado
