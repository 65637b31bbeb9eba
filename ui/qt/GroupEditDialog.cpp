/*
 * Joins the album editor's behaviour to its Qt widgets. The widgets are built from a layout table,
 * and their commands go to the behaviour's Run; the behaviour answers by calling the view methods
 * below, which change the list with its signals blocked.
 */
#include "ui/qt/GroupEditDialog.h"

#include <QSignalBlocker>

#include "ui/Layout.h"
#include "ui/qt/FillList.h"
#include "ui/qt/Twips.h"
#include "ui/qt/WidgetsFromLayout.h"

namespace hinatamado {

GroupEditDialog::GroupEditDialog(GroupEdit& behaviour, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      behaviour_(behaviour) {
    LayoutWidgets built = BuildFromLayout(this, layout::kGroupEdit, {}, [this](Command command, const CommandInput& input) {
        behaviour_.Run(command, input);
    });
    List1 = built.Get<QListWidget>("List1");
    Command3 = built.Get<QPushButton>("Command3");
    Command2 = built.Get<QPushButton>("Command2");
    Command1 = built.Get<QPushButton>("Command1");

    // Attached only after the widget pointers are set, since the view methods work on List1.
    behaviour_.Attach(*this);
    List1->setFocus();
    CentreOnScreen(this);
}

intptr_t GroupEditDialog::BoxOwner() { return static_cast<intptr_t>(winId()); }

void GroupEditDialog::ShowNames(const std::vector<std::string>& names) {
    // A refill would otherwise emit the list's selection signals as if the user had made the
    // change.
    QSignalBlocker quiet(List1);
    FillList(List1, names, true);
    List1->setCurrentRow(-1);
}

void GroupEditDialog::AppendName(const std::string& name) {
    QSignalBlocker quiet(List1);
    List1->addItem(QString::fromStdString(name));
}

void GroupEditDialog::RemoveName(int row) {
    QSignalBlocker quiet(List1);
    // takeItem hands the item over, and deleting it frees it; for a row out of range it returns
    // null, which delete ignores.
    delete List1->takeItem(row);
}

void GroupEditDialog::ShowSelectedRow(int row) {
    QSignalBlocker quiet(List1);
    List1->clearSelection();
    // With -1 there is nothing to select, so only the current row is reset; the line above has
    // already cleared the selection.
    List1->setCurrentRow(row, row < 0 ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
}

void GroupEditDialog::Close() { QDialog::done(QDialog::Accepted); }

}  // namespace hinatamado
