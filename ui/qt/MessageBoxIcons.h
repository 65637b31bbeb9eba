#pragma once
#include <QProxyStyle>

namespace hinatamado {

// The application's style with the message boxes' icons drawn at the size
// they are shown, so they stay sharp at any scale; the styles carry only a
// 32-pixel picture of them, blown up for a 48-pixel place and more.
class CrispMessageIconsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace hinatamado
