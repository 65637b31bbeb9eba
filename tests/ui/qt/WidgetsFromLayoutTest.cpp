// The table builder wires every control from the table alone: each
// button, box, list, text box and picture area runs the command its row
// names, Esc runs the cancel button's (and closes nothing where there is
// none), the close box runs the table's, and only the controls that take
// drops accept a file list. Built into bare dialogs, with a recorder in place
// of a behaviour.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "ui/qt/TableWidgets.h"
#include "ui/qt/WidgetsFromLayout.h"

namespace hinatamado::testing {
namespace {

// One call of the runner handed to BuildFromLayout, kept by value so a test can look at it after
// the event that caused it has returned.
struct Ran {
    Command command;
    CommandInput input;
};

// A dialog built from one table whose commands are recorded instead of carried out. Nothing here
// reacts to a command, so whatever the dialog does by itself, such as staying open after Esc,
// shows in the tests.
class Built {
public:
    explicit Built(const layout::Window& table)
        : widgets(BuildFromLayout(&dialog, table, {}, [this](Command command, const CommandInput& input) {
              // The runner captures this, so a Built has to stay where it was constructed; a copy
              // or a move would leave the widgets recording into the old object.
              ran.push_back({command, input});
          })) {}
    // Members are constructed in the order they are declared: the dialog and the record have to
    // exist before BuildFromLayout gets the dialog's address and a runner that writes to ran.
    QDialog dialog;
    std::vector<Ran> ran;
    LayoutWidgets widgets;
};

const layout::Window* const kTables[] = {&layout::kDeskTopBMP, &layout::kPicSet, &layout::kGroupEdit};

// Works each control with simulated input fitting its kind, then compares the first recorded call
// with the control's row in the table.
TEST(WidgetsFromLayoutTest, EachControlRunsTheCommandOfItsRow) {
    for (const layout::Window* table : kTables) {
        SCOPED_TRACE(std::string(table->name));
        Built built(*table);
        built.dialog.show();
        for (const layout::Control& control : table->controls) {
            SCOPED_TRACE(std::string(control.name));
            QWidget* widget = built.widgets.Widget(control.name);
            // What earlier controls recorded has to go, since the checks below read ran[0].
            built.ran.clear();
            switch (control.kind) {
            case layout::Kind::Button:
            case layout::Kind::CheckBox:
                // A check box answers only on its mark and label, so the click goes to the left
                // edge at half height; the centre of a wide box could miss both.
                QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
                break;
            case layout::Kind::DropDownList: {
                auto* list = static_cast<QComboBox*>(widget);
                list->addItems({QStringLiteral("a"), QStringLiteral("b")});
                // Emitting the signal does not move the current row, so the 1 expected below has
                // to come from the signal's argument.
                emit list->activated(1);
                break;
            }
            case layout::Kind::ListBox: {
                auto* list = static_cast<QListWidget*>(widget);
                list->addItems({QStringLiteral("a"), QStringLiteral("b")});
                // Row 1 rather than 0, so an index left at zero cannot pass. Adding the items must
                // record nothing, or ran[0] would be that call.
                list->setCurrentRow(1);
                break;
            }
            // A single character, so the first recorded text is already the whole "9"; this needs
            // the box to start empty.
            case layout::Kind::TextBox: QTest::keyClicks(widget, QStringLiteral("9")); break;
            case layout::Kind::PictureArea: QTest::mouseClick(widget, Qt::LeftButton); break;
            // Kinds without an input of their own here skip the checks below as well, the double
            // click included.
            default: continue;
            }
            // Stops the test here, because ran[0] of an empty vector must not be read.
            ASSERT_FALSE(built.ran.empty());
            EXPECT_EQ(built.ran[0].command, control.command);
            EXPECT_EQ(built.ran[0].input.item, control.item);
            if (control.kind == layout::Kind::DropDownList || control.kind == layout::Kind::ListBox)
                EXPECT_EQ(built.ran[0].input.index, 1);
            if (control.kind == layout::Kind::TextBox) EXPECT_EQ(built.ran[0].input.text, "9");
            // One click turns the tick over: a box that starts ticked must report off, one that
            // starts clear must report on. Three-state boxes are left out because a click can lead
            // them to the partial state.
            if (control.kind == layout::Kind::CheckBox && !(control.flags & layout::ThreeState))
                EXPECT_EQ(built.ran[0].input.on, !(control.flags & layout::InitiallyTicked));
            if (control.doubleClick != Command::None) {
                built.ran.clear();
                auto* list = static_cast<QListWidget*>(widget);
                // The list still holds the two items added above, so the point 4,4 falls on its
                // first row. The cast relies on double-click commands being given to list boxes
                // only.
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
                ASSERT_FALSE(built.ran.empty());
                // The last call is the one compared: the double click's first press can move the
                // selection from row 1 to row 0 and so run the row's ordinary command before it.
                EXPECT_EQ(built.ran.back().command, control.doubleClick);
            }
        }
    }
}

TEST(WidgetsFromLayoutTest, EscRunsTheCancelButtonsCommandAndTheCloseBoxTheTables) {
    for (const layout::Window* table : kTables) {
        SCOPED_TRACE(std::string(table->name));
        Built built(*table);
        built.dialog.show();
        QTest::keyClick(&built.dialog, Qt::Key_Escape);
        const layout::Control* cancel = layout::FindFlagged(*table, layout::CancelButton);
        if (cancel) {
            ASSERT_EQ(built.ran.size(), 1u);
            EXPECT_EQ(built.ran[0].command, cancel->command);
        } else {
            EXPECT_TRUE(built.ran.empty());
        }
        // Esc itself closes nothing: the command decides.
        EXPECT_TRUE(built.dialog.isVisible());
        // Forgets the Esc command, so the count of one below belongs to the close box alone.
        built.ran.clear();
        built.dialog.close();
        ASSERT_EQ(built.ran.size(), 1u);
        EXPECT_EQ(built.ran[0].command, table->closeBox);
    }
}

TEST(WidgetsFromLayoutTest, OnlyTheControlsThatAcceptDropsTakeAFileList) {
    for (const layout::Window* table : kTables) {
        SCOPED_TRACE(std::string(table->name));
        Built built(*table);
        for (const layout::Control& control : table->controls) {
            SCOPED_TRACE(std::string(control.name));
            QWidget* widget = built.widgets.Widget(control.name);
            auto* list = qobject_cast<QAbstractItemView*>(widget);
            // An item view receives its drag and drop events on its viewport, not on the view
            // itself; for other widgets the cast gives null and the widget is the target.
            QWidget* target = list ? list->viewport() : widget;
            const bool takes = control.flags & layout::AcceptsDrops;
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QStringLiteral("/p/a.png"))});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            // sendEvent delivers the event even to a widget that has drops switched off, which a
            // real drag would pass by, so acceptDrops() is checked together with the event's
            // answer.
            EXPECT_EQ(target->acceptDrops() && enter.isAccepted(), takes);
            if (!takes) continue;
            QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
            // The record is not cleared between controls in this test, so the count of one holds
            // as long as a table has a single control that takes drops.
            ASSERT_EQ(built.ran.size(), 1u);
            EXPECT_EQ(built.ran[0].command, control.drop);
            EXPECT_EQ(built.ran[0].input.paths, std::vector<std::string>{"/p/a.png"});
        }
    }
}

}  // namespace
}  // namespace hinatamado::testing
