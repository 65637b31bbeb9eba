#pragma once
#include <QLabel>
#include <QString>
#include <functional>
#include <string>

namespace hinatamado {

// The preview picture: shows a picture stretched to the area's size and
// reports clicks.
class PreviewArea : public QLabel {
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    // Loads `path` at the area's size; false, with the previous picture
    // kept, when it cannot be read.
    bool ShowPicture(const QString& path);
    // Why the last picture could not be shown.
    const std::string& error() const { return error_; }

    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string error_;
};

}  // namespace hinatamado
