#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <string>

namespace hinatamado {

// The display schedule dialog. It shows the schedule it was given in three
// switched parts and answers with the result text: "!!" for no change,
// otherwise the new schedule ("" for none).
class PicSet : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kNoChange = "!!";

    explicit PicSet(const std::string& schedule, QWidget* parent = nullptr);

    const std::string& resultText() const { return result_; }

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
    std::array<QCheckBox*, 7> Check4{};
    QPushButton* Command1;
    QPushButton* Command2;

private:
    void LoadSchedule(const std::string& schedule);
    void ApplyEnablingRule();
    void Confirm();

    std::string result_ = kNoChange;
};

}  // namespace hinatamado
