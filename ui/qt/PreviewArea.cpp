#include "ui/qt/PreviewArea.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>
#include <algorithm>

namespace hinatamado {
namespace {

int WidestLine(const QFont& font, const QStringList& lines) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// `base`, or the largest of it made smaller in which every line fits
// `room` pixels wide.
QFont FittingFont(const QFont& base, const QStringList& lines, int room) {
    QFont font = base;
    for (qreal size = base.pointSizeF(); size > 1 && WidestLine(font, lines) > room;) {
        size -= 0.25;
        font.setPointSizeF(size);
    }
    return font;
}

}  // namespace

PreviewArea::PreviewArea(PictureDecoding decode, QWidget* parent)
    : TablePictureArea(parent), work_(new PictureWork(std::move(decode), this)) {
    setAlignment(Qt::AlignCenter);
    // The notices come broken between phrases; Qt would break Japanese
    // between any two letters.
    setWordWrap(false);
}

void PreviewArea::ShowPicture(const std::string& path) {
    if (path.empty()) {
        work_->Drop();
        setPixmap(QPixmap());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Decoding at the shown size keeps a very large picture quick: JPEG is
    // then decoded only at a fraction of its pixels.
    work_->Request(path, size() * ratio, platform::freedesktop::PictureFit::Stretch,
                   [this, ratio](DecodedPicture decoded) { Decoded(std::move(decoded), ratio); });
}

void PreviewArea::ShowNotice(const QString& text) {
    work_->Drop();
    setPixmap(QPixmap());
    const QFont base = parentWidget() ? parentWidget()->font() : QApplication::font();
    setFont(FittingFont(base, text.split(QLatin1Char('\n')), contentsRect().width() - 2 * margin()));
    setText(text);
}

void PreviewArea::Decoded(DecodedPicture decoded, qreal ratio) {
    if (decoded.picture.isNull()) {
        if (onFailed) onFailed(decoded.failure);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(decoded.picture));
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
}

}  // namespace hinatamado
