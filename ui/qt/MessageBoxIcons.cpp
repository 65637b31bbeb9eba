/*
 * Replaces the four standard message box icons with icons painted on demand. standardIcon wraps a
 * SignIcon in a QIcon, and Qt then asks that engine to paint or to deliver a pixmap at whatever
 * size it needs. Other icons come from the base style.
 */
#include "ui/qt/MessageBoxIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace hinatamado {
namespace {

// A sign on a round or three-cornered ground, painted for each size asked.
class SignIcon : public QIconEngine {
public:
    SignIcon(QChar sign, QColor ground, QColor ink, bool triangle)
        : sign_(sign), ground_(ground), ink_(ink), triangle_(triangle) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        // Leaves 6% free on each side, so the outline, which is centred on the edge, is not cut
        // off. In a 48-pixel place that is 2.88 pixels a side against half a pen width of 0.75.
        const QRectF area = QRectF(rect).adjusted(rect.width() * 0.06, rect.height() * 0.06, -rect.width() * 0.06,
                                                 -rect.height() * 0.06);
        QColor ground = ground_;
        if (mode == QIcon::Disabled) ground = QColor(160, 160, 160);
        painter->setPen(QPen(ground.darker(130), std::max(1.0, rect.width() / 32.0)));
        painter->setBrush(ground);
        QRectF signArea = area;
        if (triangle_) {
            QPainterPath path;
            path.moveTo(area.center().x(), area.top());
            path.lineTo(area.right(), area.bottom());
            path.lineTo(area.left(), area.bottom());
            path.closeSubpath();
            painter->drawPath(path);
            // The tip of the triangle is too narrow for a sign, so the sign is centred in the
            // lower 70%.
            signArea.setTop(area.top() + area.height() * 0.3);
        } else {
            painter->drawEllipse(area);
        }
        QFont font = painter->font();
        font.setBold(true);
        // The letter follows the height left for it: at 48 pixels a round icon gets 26 pixels, the
        // triangle 18. At least 1 is kept because Qt rejects a pixel size of zero.
        font.setPixelSize(std::max(1, static_cast<int>(signArea.height() * 0.62)));
        painter->setFont(font);
        painter->setPen(ink_);
        painter->drawText(signArea, Qt::AlignCenter, QString(sign_));
        // Pen, brush, font and hints go back to what they were, as the painter belongs to the
        // caller.
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap drawn(size);
        // A new pixmap has undefined contents; without the fill, the corners around the sign would
        // show them.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return drawn;
    }

    // QIcon copies its engine through this when it needs one of its own, and the new engine is
    // owned by the caller.
    QIconEngine* clone() const override { return new SignIcon(sign_, ground_, ink_, triangle_); }

private:
    QChar sign_;
    QColor ground_, ink_;
    bool triangle_;
};

}  // namespace

QIcon CrispMessageIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                           const QWidget* widget) const {
    switch (icon) {
    // The QIcon takes ownership of the engine, so nothing here deletes it.
    case SP_MessageBoxQuestion: return QIcon(new SignIcon(QLatin1Char('?'), QColor(53, 132, 228), Qt::white, false));
    case SP_MessageBoxInformation:
        return QIcon(new SignIcon(QLatin1Char('i'), QColor(53, 132, 228), Qt::white, false));
    case SP_MessageBoxWarning: return QIcon(new SignIcon(QLatin1Char('!'), QColor(246, 200, 40), Qt::black, true));
    case SP_MessageBoxCritical: return QIcon(new SignIcon(QChar(0x00D7), QColor(220, 50, 50), Qt::white, false));
    default: return QProxyStyle::standardIcon(icon, option, widget);
    }
}

}  // namespace hinatamado
