#pragma once
#include <QLabel>
#include <functional>
#include <string>

namespace hinatamado {

// The preview picture: shows a picture stretched to the area's size and
// reports clicks.
class PreviewArea : public QLabel {
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    // Loads `path` at the area's size; "" empties the area. False, with the
    // previous picture kept, when it cannot be read.
    bool ShowPicture(const std::string& path);

    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace hinatamado
