#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>

namespace hinatamado {

// Full-screen view of one picture at its natural size from the top-left
// corner over a background colour; a click anywhere, or any key, closes it.
class FullScreenView : public QWidget {
    Q_OBJECT

public:
    explicit FullScreenView(QWidget* parent = nullptr);

    // Shows `path` over `colour`; a picture that cannot be shown leaves only
    // the background, with `error` saying why.
    void ShowPicture(const std::string& path, const QColor& colour, std::string& error);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
};

}  // namespace hinatamado
