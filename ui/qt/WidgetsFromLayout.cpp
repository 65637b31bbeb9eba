/*
 * Builds a window's widgets from its control table in two passes. The first makes, places and
 * wires each control in table order; the second links labels to their buddies, which may stand
 * later in the table. Tab order and first focus follow once every name can be found. User actions
 * then travel from a Qt signal or callback through Wire's lambdas to the RunCommand, with the
 * control's item in the input. Those lambdas and WindowKeys refer to the table without copying it,
 * so it must outlive the window.
 */
#include "ui/qt/WidgetsFromLayout.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>

#include "ui/qt/Captions.h"
#include "ui/qt/TableWidgets.h"
#include "ui/qt/Twips.h"

namespace hinatamado {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The parent owns the widget returned. Wire later casts by the same control kind, so the class
// made here and the cast there must change together.
QWidget* MakeDefault(const layout::Control& control, QWidget* parent) {
    const QString caption = FromUtf8(control.caption);
    switch (control.kind) {
    case layout::Kind::CheckBox: {
        // This return comes before InitiallyTicked is read, so that flag has no effect on a
        // three-state box.
        if (control.flags & layout::ThreeState) return new TableThreeStateBox(caption, parent);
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
    case layout::Kind::ListBox: return new TableListBox(parent);
    case layout::Kind::TextBox: return new QLineEdit(parent);
    case layout::Kind::PictureArea: return new TablePictureArea(parent);
    }
    return new QWidget(parent);
}

// Each control's commands, by what its kind reports.
void Wire(QWidget* widget, const layout::Control& control, const RunCommand& run) {
    const CommandInput item{.item = control.item};
    // The callers fill in only what their signal reports and the item is added here: ticking a box
    // whose item is 3 runs its command with item 3 and on true.
    auto runs = [&control, run](CommandInput input) {
        input.item = control.item;
        run(control.command, input);
    };
    switch (control.kind) {
    case layout::Kind::Button:
        QObject::connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, widget, [runs] { runs({}); });
        break;
    case layout::Kind::CheckBox:
        // The click carries no on value here, since the box has not changed its state by itself.
        // Ordinary boxes use clicked, which setChecked does not emit, so showing a stored state
        // runs no command.
        if (auto* threeState = dynamic_cast<TableThreeStateBox*>(widget)) threeState->onClick = [runs] { runs({}); };
        else
            QObject::connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, widget,
                             [runs](bool on) { runs({.on = on}); });
        break;
    case layout::Kind::DropDownList:
        // activated reports the user's choice only, also when the same row is picked again;
        // setting the index from the program stays silent.
        QObject::connect(static_cast<QComboBox*>(widget), &QComboBox::activated, widget,
                         [runs](int index) { runs({.index = index}); });
        break;
    case layout::Kind::ListBox: {
        auto* list = static_cast<QListWidget*>(widget);
        // Unlike the other signals used here, this one also fires when the program changes the
        // selection, so the behaviour can be called while it is itself updating the list. An empty
        // selection is reported as index -1.
        QObject::connect(list, &QListWidget::itemSelectionChanged, widget, [list, runs] {
            const QList<QListWidgetItem*> selected = list->selectedItems();
            runs({.index = selected.isEmpty() ? -1 : list->row(selected.front())});
        });
        // A widget from make that is a QListWidget but no TableListBox still reports its
        // selection, but neither double-clicks nor drops.
        if (auto* box = dynamic_cast<TableListBox*>(widget)) {
            if (control.doubleClick != Command::None)
                box->onDoubleClick = [&control, run, item] { run(control.doubleClick, item); };
            if (control.flags & layout::AcceptsDrops) {
                box->TakeDrops();
                box->onDropFiles = [&control, run, item](const std::vector<std::string>& paths) {
                    CommandInput input = item;
                    input.paths = paths;
                    run(control.drop, input);
                };
            }
        }
        break;
    }
    case layout::Kind::TextBox:
        // textEdited is not emitted by setText, so filling the box from the program does not come
        // back as a command.
        QObject::connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited, widget,
                         [runs](const QString& text) { runs({.text = text.toStdString()}); });
        break;
    case layout::Kind::PictureArea:
        if (auto* area = dynamic_cast<TablePictureArea*>(widget)) area->onClick = [runs] { runs({}); };
        break;
    case layout::Kind::Frame:
    case layout::Kind::Panel:
    case layout::Kind::Label: break;
    }
}

// Esc and the close box of a window, as its table says: Esc runs the cancel
// button's command and nothing else, so a window without one stays; the
// close box runs the table's closeBox before the window's own close.
class WindowKeys : public QObject {
public:
    // Being the window's child, the filter is deleted along with it and needs no other owner.
    WindowKeys(QWidget* window, const layout::Window& table, RunCommand run)
        : QObject(window), table_(table), run_(std::move(run)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only events delivered to the window itself count; an Esc that a focused child uses up
        // does not get here.
        if (watched != parent()) return false;
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            if (const layout::Control* cancel = layout::FindFlagged(table_, layout::CancelButton))
                run_(cancel->command, {.item = cancel->item});
            // Consumed even without a cancel button; otherwise a QDialog would go on to reject
            // itself on Esc.
            return true;
        }
        // A close() from the program raises the same event, so the closeBox command runs then too.
        // Returning false lets the window's own close handling follow.
        if (event->type() == QEvent::Close) run_(table_.closeBox, {});
        return false;
    }

private:
    const layout::Window& table_;
    RunCommand run_;
};

}  // namespace

// The first match wins and an unknown name gives nullptr. The stored names are views, so the text
// they point to must stay alive as long as this object is used.
QWidget* LayoutWidgets::Widget(std::string_view name) const {
    for (const auto& [widgetName, widget] : widgets_)
        if (widgetName == name) return widget;
    return nullptr;
}

LayoutWidgets BuildFromLayout(QWidget* window, const layout::Window& table,
                              const std::function<QWidget*(const layout::Control&, QWidget*)>& make,
                              const RunCommand& run) {
    LayoutWidgets built;
    window->setObjectName(FromUtf8(table.name));
    window->setWindowTitle(FromUtf8(table.caption));
    window->setFixedSize(TwipsSize(table.width, table.height));
    for (const layout::Control& control : table.controls) {
        // A parent has to stand before its children in the table: a name not made yet gives
        // nullptr, and the child would become a window of its own.
        QWidget* parent = control.parent.empty() ? window : built.Widget(control.parent);
        QWidget* widget = make ? make(control, parent) : nullptr;
        if (!widget) widget = MakeDefault(control, parent);
        widget->setObjectName(FromUtf8(control.name));
        if (!control.tooltip.empty()) widget->setToolTip(FromUtf8(control.tooltip));
        // Width 0 asks for the widget's natural size at the given place; the table's height is
        // then ignored.
        if (control.width == 0) {
            widget->move(Twips(control.left), Twips(control.top));
            widget->adjustSize();
        } else {
            widget->setGeometry(TwipsRect(control.left, control.top, control.width, control.height));
        }
        // Has to follow the placing, since it compares with the current width: a control placed 80
        // pixels wide whose text needs 95 becomes 95, and one that needs 60 stays at 80.
        if (control.flags & layout::GrowsToCaption) WidenToCaption(widget);
        Wire(widget, control, run);
        built.widgets_.emplace_back(control.name, widget);
    }
    new WindowKeys(window, table, run);
    for (const layout::Control& control : table.controls)
        if (!control.buddy.empty())
            if (auto* label = built.Get<QLabel>(control.name)) {
                label->setBuddy(built.Widget(control.buddy));
                // A caption with a width in the table keeps the size it was given.
                if (auto* caption = dynamic_cast<CaptionLabel*>(label); caption && control.width == 0)
                    caption->FitToLetters();
            }
    // Links neighbours pairwise, so three names make two links. Writing i + 1 < size, not i < size
    // - 1, keeps an empty list from wrapping around to a huge unsigned bound.
    for (size_t i = 0; i + 1 < table.tabOrder.size(); ++i)
        QWidget::setTabOrder(built.Widget(table.tabOrder[i]), built.Widget(table.tabOrder[i + 1]));
    if (QWidget* first = built.Widget(table.firstFocus)) first->setFocus();
    return built;
}

}  // namespace hinatamado
