/*
 * Keeps the Qt widgets of one dialog apart from the PicSet it refers to. Calls from the behaviour
 * arrive through the overrides, which address a widget by part, box or day number, so no Qt type
 * appears in their signatures.
 */
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "ui/PicSet.h"
#include "ui/PlatformBoxes.h"

namespace hinatamado {

// The display schedule dialog in Qt Widgets: draws the behaviour's fields
// and forwards what the user does.
class PicSetDialog : public QDialog, public PlatformBoxes<PicSetView> {
    Q_OBJECT

public:
    PicSetDialog(PicSet& behaviour, QWidget* parent = nullptr);

    QCheckBox* Check1;
    QLineEdit* Text1;
    QLabel* Label1;
    QLineEdit* Text2;
    QLabel* Label2;
    QCheckBox* Check2;
    QLineEdit* Text3;
    QLabel* Label3;
    QLineEdit* Text4;
    QLabel* Label4;
    QCheckBox* Check3;
    std::array<QCheckBox*, PicSet::kWeekdays> Check4{};
    QPushButton* Command1;
    QPushButton* Command2;

    intptr_t BoxOwner() override;
    void ShowSwitch(int part, bool on) override;
    void EnablePart(int part, bool enabled) override;
    void ShowText(int box, const std::string& text) override;
    void ShowWeekday(int day, WeekdayState state) override;
    void Close() override;

private:
    // Held by reference and not owned, so the PicSet has to outlive the dialog.
    PicSet& behaviour_;
    // Sized by the behaviour's own constant; the entries are nullptr until assigned.
    std::array<QCheckBox*, PicSet::kParts> switches_{};
    std::array<QLineEdit*, PicSet::kTextBoxes> texts_{};
};

}  // namespace hinatamado
