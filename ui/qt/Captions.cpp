/*
 * Draws group box captions, control captions and file paths by hand, so that tall font lines do
 * not reach into neighbouring controls. LineExtent measures the text for all three widgets, and
 * their paint methods place the text by that measure. CaptionLabel has an order to keep:
 * FitToLetters works out the trims that sizeHint and paintEvent then use, and until it runs both
 * trims are 0. PathLabel keeps the whole path as its text and works out the shortened lines anew
 * at each paint.
 */
#include "ui/qt/Captions.h"

#include <QPainter>
#include <QStylePainter>
#include <QTextLayout>
#include <algorithm>

namespace hinatamado {
namespace {

// A doubled "&&" stands for a real ampersand, so it is parked as \x01 while the single marks are
// removed. "A&&B(&C)" becomes "A&B(C)".
QString WithoutAccessMark(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The ascent and descent of one line of `text`, with every fallback font the
// line needs, as a label lays it out.
std::pair<int, int> LineExtent(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that ordinary text stays on this one line; the extent would otherwise cover only
    // the part before the first break.
    line.setLineWidth(1e6);
    layout.endLayout();
    return {qCeil(line.ascent()), qCeil(line.descent())};
}

// How far below the baseline an underline stands: at least one pixel, clear
// of the letters' feet.
int UnderlineOffset(const QFontMetrics& metrics) { return std::max(2, metrics.underlinePos() + 1); }

}  // namespace

void CaptionFrame::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QString caption = title();
    // An empty caption is measured by a sample letter, so the frame's line has a sensible height
    // without a caption too.
    const auto [ascent, descent] = LineExtent(caption.isEmpty() ? QStringLiteral("あ") : caption, font());
    const int lineHeight = ascent + descent;
    // The styles draw a group box's line below its caption; this one runs
    // through the caption's middle, in the colour of the styles' frames.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Window).darker(140), 1));
    painter.setBrush(Qt::NoBrush);
    // The half pixels centre the one-pixel pen on whole pixels. With a line height of 17 the
    // integer division gives 8 and the top line runs at 8.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, lineHeight / 2 + 0.5, -0.5, -0.5), 2, 2);
    if (caption.isEmpty()) return;
    const int gap = std::max(2, metrics.averageCharWidth() / 2);
    const QRect text(gap * 2, 0, metrics.horizontalAdvance(caption) + gap * 2, lineHeight);
    // Wipes out the frame's line behind the caption, so it has to come after the frame and before
    // the text.
    painter.fillRect(text, palette().brush(backgroundRole()));
    painter.drawItemText(text, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                         QPalette::WindowText);
}

void CaptionLabel::FitToLetters() {
    const QString shown = WithoutAccessMark(text());
    if (shown.isEmpty()) return;
    const QFontMetrics metrics = fontMetrics();
    const auto [ascent, descent] = LineExtent(shown, font());
    // The rectangle is relative to the baseline, so its top is negative for letters standing above
    // it.
    const QRect letters = metrics.tightBoundingRect(shown);
    const int above = -letters.top();
    const int below = std::max(letters.bottom() + 1, UnderlineOffset(metrics) + metrics.lineWidth());
    // With an ascent of 14 and letters reaching 11 above the baseline, 3 pixels go at the top.
    // With a descent of 5 and 3 needed below, 1 goes at the bottom, since one pixel is kept clear.
    // The trims come from fresh measurements, so calling this again does not add them up.
    trimTop_ = std::max(0, ascent - above);
    trimBottom_ = std::max(0, descent - below - 1);
    resize(sizeHint());
}

QSize CaptionLabel::sizeHint() const {
    const QSize full = QLabel::sizeHint();
    return QSize(full.width(), full.height() - trimTop_ - trimBottom_);
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QString caption = text();
    const QString shown = WithoutAccessMark(caption);
    const QRect area = contentsRect();
    // The baseline moves up by the rows cut off at the top, or the letters' feet would fall
    // outside the shortened label.
    const int baseline = area.top() + LineExtent(shown, font()).first - trimTop_;
    painter.drawText(QPoint(area.left(), baseline), shown);
    // The letter after the single "&", counted in the shown text.
    qsizetype key = -1;
    // In "A&&B(&C)" the pair counts as one shown letter, so the mark before C is met with shownAt
    // at 4, which is C's place in "A&B(C)".
    for (qsizetype i = 0, shownAt = 0; i < caption.size(); ++i, ++shownAt) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (i + 1 < caption.size() && caption[i + 1] != QLatin1Char('&')) {
            key = shownAt;
            break;
        }
        ++i;
    }
    if (key < 0 || key >= shown.size()) return;
    const QFontMetrics metrics = fontMetrics();
    const int left = area.left() + metrics.horizontalAdvance(shown.left(key));
    const int width = metrics.horizontalAdvance(shown.mid(key, 1));
    painter.fillRect(QRect(left, baseline + UnderlineOffset(metrics), width, metrics.lineWidth()),
                     painter.pen().color());
}

int PathLabel::LineSpacing() const {
    const auto [ascent, descent] = LineExtent(text().isEmpty() ? QStringLiteral("あ") : text(), font());
    // At least 1, because ShownLines divides by this value.
    return std::max({1, fontMetrics().lineSpacing(), ascent + descent});
}

void PathLabel::ShowPath(const QString& path) {
    setText(path);
    setToolTip(path);
    update();
}

QStringList PathLabel::ShownLines() const {
    const QString path = text();
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    const int room = std::max(1, contentsRect().height() / LineSpacing());
    // The path broken into the lines it needs, a character where it must.
    QStringList lines;
    QString line;
    for (const QChar c : path) {
        // A line takes at least one character even when the label is narrower than that, and a
        // surrogate pair is not split between two lines.
        if (!line.isEmpty() && !c.isLowSurrogate() && metrics.horizontalAdvance(line + c) > width) {
            lines << line;
            line.clear();
        }
        line += c;
    }
    if (!line.isEmpty()) lines << line;
    if (lines.size() <= room) return lines;
    // The end first: the last line as full as it can be from the back.
    QString end;
    for (qsizetype i = path.size() - 1; i >= 0 && metrics.horizontalAdvance(path[i] + end) <= width; --i)
        end.prepend(path[i]);
    // A low surrogate at the front has lost its other half to the width limit and cannot be drawn
    // alone.
    if (!end.isEmpty() && end.front().isLowSurrogate()) end.remove(0, 1);
    // The last line is reserved for the end of the path. If 10 letters fit a line and there is
    // room for 2 lines, a path of 25 letters shows its first 9 with the ellipsis, then its last
    // 10, taking all letters as equally wide. With room for one line this list is empty and the
    // ellipsis goes before the end instead.
    QStringList shown = lines.mid(0, room - 1);
    const QString ellipsis(QChar(0x2026));
    if (!shown.isEmpty()) {
        QString& last = shown.back();
        while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width) last.chop(1);
        last += ellipsis;
    } else {
        while (!end.isEmpty() && metrics.horizontalAdvance(ellipsis + end) > width) end.remove(0, 1);
        end.prepend(ellipsis);
    }
    shown << end;
    return shown;
}

void PathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect area = contentsRect();
    const int spacing = LineSpacing();
    int top = area.top();
    for (const QString& line : ShownLines()) {
        painter.drawText(QRect(area.left(), top, area.width(), spacing), Qt::AlignLeft | Qt::AlignTop, line);
        top += spacing;
    }
}

}  // namespace hinatamado
