// The display schedule dialog: loading a stored schedule into its fields,
// turning the fields back into a schedule, validation and the ways out.
#include <algorithm>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/qt/PicSet.h"

namespace hinatamado::testing {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The seven weekday boxes as digits, Sunday first.
std::string Weekdays(const PicSet& dialog) {
    std::string states;
    for (QCheckBox* box : dialog.Check4)
        states += box->checkState() == Qt::Checked ? '1' : box->checkState() == Qt::PartiallyChecked ? '2' : '0';
    return states;
}

std::string Confirm(PicSet& dialog) {
    dialog.show();
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    return dialog.resultText();
}

TEST(PicSetTest, LaysOutTheThreeSwitchedParts) {
    PicSet dialog("");
    EXPECT_EQ(dialog.windowTitle(), Utf8("壁紙表示の設定"));
    EXPECT_EQ(dialog.size(), QSize(302, 203));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    struct Case {
        QWidget* control;
        QRect place;
        const char* text;
    } cases[] = {
        {dialog.Check1, {8, 8, 177, 17}, "指定した日付のみ表示する(&D)"},
        {dialog.Text1, {32, 32, 25, 18}, ""},
        {dialog.Text2, {88, 32, 25, 18}, ""},
        {dialog.Check2, {8, 64, 177, 17}, "指定した時間帯に表示する(&H)"},
        {dialog.Text3, {32, 88, 25, 18}, ""},
        {dialog.Text4, {104, 88, 25, 18}, ""},
        {dialog.Check3, {8, 112, 177, 20}, "指定した曜日に表示する(&W)"},
        {dialog.Check4[0], {32, 136, 33, 17}, "日"},
        {dialog.Check4[6], {224, 136, 33, 17}, "土"},
        {dialog.Command1, {136, 168, 73, 25}, "OK"},
        {dialog.Command2, {216, 168, 73, 25}, "キャンセル"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // The three switches' captions grow to the right when the font needs
        // more room than given, within the dialog.
        QRect place = c.place;
        if (c.control == dialog.Check1 || c.control == dialog.Check2 || c.control == dialog.Check3) place.setWidth(std::max(place.width(), c.control->sizeHint().width()));
        EXPECT_EQ(c.control->geometry(), place);
        EXPECT_LE(c.control->geometry().right(), c.control->parentWidget()->width());
        EXPECT_EQ(c.control->property("text").toString(), Utf8(c.text));
    }
    const std::pair<QLabel*, const char*> labels[] = {
        {dialog.Label1, "月"}, {dialog.Label2, "日"}, {dialog.Label3, "時 から"}, {dialog.Label4, "時まで"}};
    for (const auto& [label, text] : labels) EXPECT_EQ(label->text(), Utf8(text));
    EXPECT_EQ(dialog.Label3->pos(), QPoint(64, 91));
    EXPECT_EQ(dialog.findChild<QCheckBox*>("Check4(3)"), dialog.Check4[3]);
    EXPECT_TRUE(dialog.Command1->isDefault());
    EXPECT_EQ(dialog.resultText(), "!!");

    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.Check1);
    // Switches of parts that are off leave the focus to the next enabled
    // control, so tick them all to walk the whole order.
    for (QCheckBox* box : {dialog.Check1, dialog.Check2, dialog.Check3}) box->setChecked(true);
    const std::vector<QWidget*> expected = {dialog.Check1,    dialog.Text1,     dialog.Text2,     dialog.Check2,
                                            dialog.Text3,     dialog.Text4,     dialog.Check3,    dialog.Command1,
                                            dialog.Command2,  dialog.Check4[0], dialog.Check4[1], dialog.Check4[2],
                                            dialog.Check4[3], dialog.Check4[4], dialog.Check4[5], dialog.Check4[6]};
    std::vector<QWidget*> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        seen.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
}

struct LoadCase {
    const char* schedule;
    bool date, hours, weekdays;
    const char *month, *day, *first, *last;
    const char* days;
};

TEST(PicSetTest, LoadsAStoredScheduleIntoItsFields) {
    const LoadCase cases[] = {
        {"", false, false, false, "", "", "", "", "0000000"},
        {"12/24,,", true, false, false, "12", "24", "", "", "0000000"},
        {"12/24,9-17,0/1/1/1/1/1/0", true, true, true, "12", "24", "9", "17", "0111110"},
        {",9-17,", false, true, false, "", "", "9", "17", "0000000"},
        {",,1/0/0/0/0/0/1", false, false, true, "", "", "", "", "1000001"},
        {"1224,9,", true, true, false, "", "1224", "", "9", "0000000"},
        {"1/2/3,8-9-10,", true, true, false, "1", "2/3", "8", "9-10", "0000000"},
        {"3/5", true, false, false, "3", "5", "", "", "0000000"},
        {",,1/1", false, false, true, "", "", "", "", "1100000"},
        {",,1/1/1/1/1/1/1/1/1", false, false, true, "", "", "", "", "1111111"},
        {",,2/x/3/-1/ 1/1.4/0", false, false, true, "", "", "", "", "2000110"},
        {"1/2,3-4,1/1/1/1/1/1/1,x", true, true, false, "1", "2", "3", "4", "0000000"},
        {" 5 / x,a-b,", true, true, false, " 5 ", " x", "a", "b", "0000000"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.schedule);
        PicSet dialog(c.schedule);
        EXPECT_EQ(dialog.Check1->isChecked(), c.date);
        EXPECT_EQ(dialog.Check2->isChecked(), c.hours);
        EXPECT_EQ(dialog.Check3->isChecked(), c.weekdays);
        EXPECT_EQ(dialog.Text1->text(), Utf8(c.month));
        EXPECT_EQ(dialog.Text2->text(), Utf8(c.day));
        EXPECT_EQ(dialog.Text3->text(), Utf8(c.first));
        EXPECT_EQ(dialog.Text4->text(), Utf8(c.last));
        EXPECT_EQ(Weekdays(dialog), c.days);
        // Fields follow their switches.
        EXPECT_EQ(dialog.Text1->isEnabled(), c.date);
        EXPECT_EQ(dialog.Text2->isEnabled(), c.date);
        EXPECT_EQ(dialog.Text3->isEnabled(), c.hours);
        EXPECT_EQ(dialog.Text4->isEnabled(), c.hours);
        for (QCheckBox* box : dialog.Check4) EXPECT_EQ(box->isEnabled(), c.weekdays);
        EXPECT_EQ(dialog.resultText(), "!!");
    }
}

TEST(PicSetTest, OkWithoutChangesGivesTheScheduleBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"12/24,,", "12/24,,"},
        {"12/24,9-17,0/1/1/1/1/1/0", "12/24,9-17,0/1/1/1/1/1/0"},
        {",,2/1/0/0/0/0/2", ",,2/1/0/0/0/0/2"},  // grey stays grey
        {"3/5", "3/5,,"},
        {"1224,,", "/1224,,"},
        {"", ""},
    };
    for (const auto& [schedule, expected] : cases) {
        SCOPED_TRACE(schedule);
        PicSet dialog(schedule);
        EXPECT_EQ(Confirm(dialog), expected);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST(PicSetTest, OkFormsTheScheduleFromTheSwitchedOnParts) {
    {
        PicSet dialog("");
        dialog.show();
        QTest::mouseClick(dialog.Check3, Qt::LeftButton);
        EXPECT_EQ(Confirm(dialog), ",,0/0/0/0/0/0/0");
    }
    {
        PicSet dialog("");
        dialog.show();
        QTest::mouseClick(dialog.Check2, Qt::LeftButton);
        dialog.Text3->setText(" 9");
        dialog.Text4->setText("17");
        EXPECT_EQ(Confirm(dialog), ", 9-17,");
    }
    {
        // A switched-off part keeps its fields but is left out.
        PicSet dialog("");
        dialog.show();
        QTest::mouseClick(dialog.Check1, Qt::LeftButton);
        dialog.Text1->setText("5");
        dialog.Text2->setText("1");
        QTest::mouseClick(dialog.Check1, Qt::LeftButton);
        EXPECT_FALSE(dialog.Text1->isEnabled());
        QTest::mouseClick(dialog.Check1, Qt::LeftButton);
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("5"));
        EXPECT_EQ(dialog.Text2->text(), QStringLiteral("1"));
        QTest::mouseClick(dialog.Check1, Qt::LeftButton);
        QTest::mouseClick(dialog.Check2, Qt::LeftButton);
        dialog.Text4->setText("3");
        EXPECT_EQ(Confirm(dialog), ",-3,");
    }
    {
        // The user's clicks tick and clear; a grey box becomes ticked.
        PicSet dialog(",,2/0/0/0/0/0/1");
        dialog.show();
        QTest::mouseClick(dialog.Check4[0], Qt::LeftButton);
        QTest::mouseClick(dialog.Check4[1], Qt::LeftButton);
        QTest::mouseClick(dialog.Check4[6], Qt::LeftButton);
        EXPECT_EQ(Confirm(dialog), ",,1/1/0/0/0/0/0");
    }
    {
        // Clearing every switch removes the schedule.
        PicSet dialog("12/24,9-17,0/1/1/1/1/1/0");
        dialog.show();
        for (QCheckBox* box : {dialog.Check1, dialog.Check2, dialog.Check3}) QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(Confirm(dialog), "");
    }
}

TEST(PicSetTest, OkRefusesASwitchedOnPartWithBothBoxesEmpty) {
    PicSet dialog("");
    dialog.show();
    QTest::mouseClick(dialog.Check1, Qt::LeftButton);
    QTest::mouseClick(dialog.Check2, Qt::LeftButton);

    struct Step {
        const char* month;
        const char* first;
        bool refused;
    } steps[] = {{"", "", true}, {"3", "", true}, {"3", "9", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "month '" << step.month << "' first '" << step.first << "'");
        dialog.Text1->setText(step.month);
        dialog.Text3->setText(step.first);
        SeenBox seen;
        std::optional<ModalAnswer> answer;
        if (step.refused) answer.emplace(PressOnMessageBox(QMessageBox::Ok, &seen));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        if (step.refused) {
            ASSERT_TRUE(answer->answered());
            EXPECT_EQ(seen.text, Utf8("必要な数値を入力してください"));
            EXPECT_EQ(seen.title, Utf8("設定"));
            EXPECT_EQ(seen.icon, QMessageBox::Information);
            EXPECT_EQ(seen.buttons, QMessageBox::Ok);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.resultText(), "!!");
            EXPECT_EQ(dialog.Text1->text(), QString::fromLatin1(step.month));
        } else {
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.resultText(), "3/,9-,");
        }
    }
}

TEST(PicSetTest, CancelEscAndTheCloseBoxChangeNothing) {
    const std::function<void(PicSet&)> ways[] = {
        [](PicSet& d) { QTest::mouseClick(d.Command2, Qt::LeftButton); },
        [](PicSet& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](PicSet& d) { d.close(); },
    };
    for (size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        PicSet dialog("12/24,,");
        dialog.show();
        QTest::mouseClick(dialog.Check2, Qt::LeftButton);
        dialog.Text3->setText("9");
        ways[i](dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.resultText(), "!!");
    }
}

TEST(PicSetTest, EnterConfirmsFromATextBox) {
    PicSet dialog("12/24,,");
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Text2->setFocus();
    dialog.Text2->setText("25");
    QTest::keyClick(dialog.Text2, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.resultText(), "12/25,,");
}

}  // namespace
}  // namespace hinatamado::testing
