#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QString>

namespace hinatamado {

// The control places were made for a system font with little leading; a
// CJK font's line is a good deal taller than its letters. These give the
// texts the room they need without moving any control.

// A frame whose caption stands on its top line, as on Windows, so the line
// runs above the controls placed near the frame's top rather than through
// them.
class CaptionFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The caption of the control beneath it ("アルバム(&A)"): as tall as its
// letters and its access-key underline, and a pixel below them, so the
// font's leading no longer reaches into that control; the underline is drawn
// here, below the letters, whatever the platform's mnemonic rules.
class CaptionLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Takes the height its letters need, keeping them where they stand.
    void FitToLetters();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int trimTop_ = 0, trimBottom_ = 0;
};

// A path that does not fit its label in full: as many lines of its start as
// fit, "…", and its end on the last line, so the file name stays readable;
// the whole path is the label's text and tooltip.
class PathLabel : public QLabel {
public:
    using QLabel::QLabel;
    void ShowPath(const QString& path);
    // The lines as drawn.
    QStringList ShownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int LineSpacing() const;
};

}  // namespace hinatamado
