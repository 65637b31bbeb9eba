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

    // Loads `path` (the bytes of its name) at the area's size; "" empties
    // the area. False, with the previous picture kept and `error` saying
    // why, when it cannot be shown.
    bool ShowPicture(const std::string& path, std::string& error);

    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace hinatamado
