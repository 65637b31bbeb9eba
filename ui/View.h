#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

namespace hinatamado {

// Full-screen view of one picture at its natural size from the top-left
// corner; a click anywhere closes it.
class View : public QWidget {
    Q_OBJECT

public:
    explicit View(QWidget* parent = nullptr);

    // Loads `path`; a name that cannot be read leaves only the background.
    void ShowPicture(const QString& path);
    const QImage& picture() const { return picture_; }
    // Why the last picture could not be shown; "" when it was.
    const std::string& error() const { return error_; }

    // The desktop's own colour is not something every Linux desktop tells;
    // the view uses the colour a bare desktop has.
    static QColor DesktopColour();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    std::string error_;
};

}  // namespace hinatamado
