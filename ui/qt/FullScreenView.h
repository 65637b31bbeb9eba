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

    // Covers the screen of the window it belongs to in `colour` at once; the picture follows when it
    // has been decoded.
    void Open(const QColor& colour);
    void ShowPicture(QImage picture);
    const QImage& picture() const { return picture_; }
    // Only the part that fits on the screen is ever seen, so a huge picture
    // is decoded no further than that.
    QSize VisiblePixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const QScreen* Screen() const;

    QImage picture_;
};

}  // namespace hinatamado
