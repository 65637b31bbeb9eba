#pragma once
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "ui/GroupEdit.h"
#include "ui/PlatformBoxes.h"

namespace hinatamado {

// The album list editor in Qt Widgets: draws the behaviour's names and
// forwards what the user does.
class GroupEditDialog : public QDialog, public PlatformBoxes<GroupEditView> {
    Q_OBJECT

public:
    GroupEditDialog(GroupEdit& behaviour, QWidget* parent = nullptr);

    QListWidget* List1;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command1;

    intptr_t BoxOwner() override;
    void ShowNames(const std::vector<std::string>& names) override;
    void AppendName(const std::string& name) override;
    void RemoveName(int row) override;
    void ShowSelectedRow(int row) override;
    void Close() override;

private:
    GroupEdit& behaviour_;
};

}  // namespace hinatamado
