#include "ui/qt/WidgetsFromLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ui/qt/Captions.h"
#include "ui/qt/Twips.h"

namespace hinatamado {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QWidget* MakeDefault(const layout::Control& control, QWidget* parent) {
    const QString caption = FromUtf8(control.caption);
    switch (control.kind) {
    case layout::Kind::CheckBox: {
        auto* box = new QCheckBox(caption, parent);
        box->setTristate(control.flags & layout::ThreeState);
        box->setChecked(control.flags & layout::InitiallyTicked);
        return box;
    }
    case layout::Kind::Frame: return new CaptionFrame(caption, parent);
    case layout::Kind::Panel: return new QWidget(parent);
    case layout::Kind::Label: {
        // A caption above its control keeps clear of it.
        QLabel* label = control.buddy.empty() ? new QLabel(caption, parent) : new CaptionLabel(caption, parent);
        label->setWordWrap(control.flags & layout::WrapsWords);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case layout::Kind::DropDownList: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        return list;
    }
    case layout::Kind::Button: {
        auto* button = new QPushButton(caption, parent);
        button->setDefault(control.flags & layout::DefaultButton);
        return button;
    }
    case layout::Kind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        return list;
    }
    case layout::Kind::TextBox: return new QLineEdit(parent);
    case layout::Kind::PictureArea: {
        auto* area = new QLabel(parent);
        area->setScaledContents(true);
        return area;
    }
    }
    return new QWidget(parent);
}

}  // namespace

QWidget* LayoutWidgets::Widget(std::string_view name) const {
    for (const auto& [widgetName, widget] : widgets_)
        if (widgetName == name) return widget;
    return nullptr;
}

LayoutWidgets BuildFromLayout(QWidget* window, const layout::Window& table,
                              const std::function<QWidget*(const layout::Control&, QWidget*)>& make) {
    LayoutWidgets built;
    window->setObjectName(FromUtf8(table.name));
    window->setWindowTitle(FromUtf8(table.caption));
    window->setFixedSize(TwipsSize(table.width, table.height));
    for (const layout::Control& control : table.controls) {
        QWidget* parent = control.parent.empty() ? window : built.Widget(control.parent);
        QWidget* widget = make ? make(control, parent) : nullptr;
        if (!widget) widget = MakeDefault(control, parent);
        widget->setObjectName(FromUtf8(control.name));
        if (!control.tooltip.empty()) widget->setToolTip(FromUtf8(control.tooltip));
        if (control.width == 0) {
            widget->move(Twips(control.left), Twips(control.top));
            widget->adjustSize();
        } else {
            widget->setGeometry(TwipsRect(control.left, control.top, control.width, control.height));
        }
        if (control.flags & layout::GrowsToCaption) WidenToCaption(widget);
        built.widgets_.emplace_back(control.name, widget);
    }
    for (const layout::Control& control : table.controls)
        if (!control.buddy.empty())
            if (auto* label = built.Get<QLabel>(control.name)) {
                label->setBuddy(built.Widget(control.buddy));
                if (auto* caption = dynamic_cast<CaptionLabel*>(label); caption && control.width == 0)
                    caption->FitToLetters();
            }
    for (size_t i = 0; i + 1 < table.tabOrder.size(); ++i)
        QWidget::setTabOrder(built.Widget(table.tabOrder[i]), built.Widget(table.tabOrder[i + 1]));
    if (QWidget* first = built.Widget(table.firstFocus)) first->setFocus();
    return built;
}

}  // namespace hinatamado
