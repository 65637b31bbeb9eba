// The schedule dialog in Qt: its layout from the control table, the keyboard
// order, and what its controls hand the behaviour: clicks, typing, OK,
// Cancel, Esc, the close box and Enter.
#include <algorithm>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/qt/PicSetDialog.h"

namespace hinatamado::testing {
namespace {

// The expected captions are UTF-8 literals, so they are decoded explicitly before being compared
// with a QString.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The seven weekday boxes as digits, Sunday first.
std::string Weekdays(const PicSetDialog& dialog) {
    // Gives one digit per box in Check4's order: 1 ticked, 2 partially checked, 0 clear. Loading
    // "2/0/0/0/0/0/1" therefore reads back as "2000001".
    std::string states;
    for (QCheckBox* box : dialog.Check4)
        states += box->checkState() == Qt::Checked ? '1' : box->checkState() == Qt::PartiallyChecked ? '2' : '0';
    return states;
}

TEST(PicSetTest, LaysOutTheThreeSwitchedParts) {
    PicSet behaviour("");
    PicSetDialog dialog(behaviour);
    EXPECT_EQ(dialog.windowTitle(), Utf8("壁紙表示の設定"));
    EXPECT_EQ(dialog.size(), QSize(302, 203));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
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
        // Only the width may differ from the table; position and height must still match exactly.
        if (c.control == dialog.Check1 || c.control == dialog.Check2 || c.control == dialog.Check3) place.setWidth(std::max(place.width(), c.control->sizeHint().width()));
        EXPECT_EQ(c.control->geometry(), place);
        // A geometry is relative to the parent widget, so the right edge is held against the
        // parent's width.
        EXPECT_LE(c.control->geometry().right(), c.control->parentWidget()->width());
        // Reading "text" as a Qt property lets one table of QWidget pointers cover check boxes,
        // text boxes and buttons alike.
        EXPECT_EQ(c.control->property("text").toString(), Utf8(c.text));
    }
    const std::pair<QLabel*, const char*> labels[] = {
        {dialog.Label1, "月"}, {dialog.Label2, "日"}, {dialog.Label3, "時 から"}, {dialog.Label4, "時まで"}};
    for (const auto& [label, text] : labels) EXPECT_EQ(label->text(), Utf8(text));
    // The captions keep their line; across they follow their boxes (see
    // ScheduleCaptionsStandNearerTheirOwnBoxes).
    EXPECT_EQ(dialog.Label3->y(), 91);
    // The number in the object name is the zero-based array index, so "Check4(3)" is the fourth
    // weekday box.
    EXPECT_EQ(dialog.findChild<QCheckBox*>("Check4(3)"), dialog.Check4[3]);
    EXPECT_TRUE(dialog.Command1->isDefault());
    // ResultText stays "!!" until an OK is accepted; building the dialog must not change it.
    EXPECT_EQ(behaviour.ResultText(), "!!");

    dialog.show();
    dialog.activateWindow();
    // Keyboard focus needs an active window. Without it focusWidget() may be null, and the key
    // clicks below would have no target, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.Check1);
    // Switches of parts that are off leave the focus to the next enabled
    // control, so tick them all to walk the whole order.
    for (QCheckBox* box : {dialog.Check1, dialog.Check2, dialog.Check3}) QTest::mouseClick(box, Qt::LeftButton);
    dialog.Check1->setFocus();
    // The weekday boxes come after the two buttons in the Tab order, although they stand above
    // them in the dialog.
    const std::vector<QWidget*> expected = {dialog.Check1,    dialog.Text1,     dialog.Text2,     dialog.Check2,
                                            dialog.Text3,     dialog.Text4,     dialog.Check3,    dialog.Command1,
                                            dialog.Command2,  dialog.Check4[0], dialog.Check4[1], dialog.Check4[2],
                                            dialog.Check4[3], dialog.Check4[4], dialog.Check4[5], dialog.Check4[6]};
    std::vector<QWidget*> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Focus is noted before Tab is pressed, so the first entry is the starting control and
        // where the last Tab leads is not checked.
        seen.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
}

TEST(PicSetTest, ShowsTheLoadedScheduleAndHandsEditsToTheBehaviour) {
    // The text holds date, hours and weekdays separated by commas. The empty middle part is why
    // Check2 starts clear and its boxes disabled.
    PicSet behaviour("12/24,,2/0/0/0/0/0/1");
    PicSetDialog dialog(behaviour);
    dialog.show();
    EXPECT_TRUE(dialog.Check1->isChecked());
    EXPECT_FALSE(dialog.Check2->isChecked());
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("12"));
    EXPECT_FALSE(dialog.Text3->isEnabled());
    // The words of a part switched off grey with its boxes.
    EXPECT_FALSE(dialog.Label3->isEnabled());
    EXPECT_FALSE(dialog.Label4->isEnabled());
    EXPECT_TRUE(dialog.Label1->isEnabled());
    EXPECT_TRUE(dialog.Check4[0]->isEnabled());
    EXPECT_EQ(Weekdays(dialog), "2000001");

    QTest::mouseClick(dialog.Check2, Qt::LeftButton);
    EXPECT_TRUE(dialog.Text3->isEnabled());
    EXPECT_TRUE(dialog.Label3->isEnabled());
    // The leading space is typed on purpose: it must survive into the result as " 9-17".
    QTest::keyClicks(dialog.Text3, " 9");
    QTest::keyClicks(dialog.Text4, "17");
    // Clicks give ticked and clear only: grey becomes ticked.
    QTest::mouseClick(dialog.Check4[0], Qt::LeftButton);
    QTest::mouseClick(dialog.Check4[6], Qt::LeftButton);
    QTest::mouseClick(dialog.Check4[1], Qt::LeftButton);
    // From "2000001", box 0 goes from grey to ticked, box 6 from ticked to clear and box 1 from
    // clear to ticked.
    EXPECT_EQ(Weekdays(dialog), "1100000");
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(behaviour.ResultText(), "12/24, 9-17,1/1/0/0/0/0/0");
}

TEST(PicSetTest, ARefusedOkShowsItsBoxOverTheDialogAndKeepsItOpen) {
    QtTestPlatform platform;
    PicSet behaviour("");
    PicSetDialog dialog(behaviour);
    dialog.show();
    // Switches the date part on while its two boxes are still empty, which is what makes OK
    // refuse.
    QTest::mouseClick(dialog.Check1, Qt::LeftButton);
    SeenBox seen;
    QWidget* owner = nullptr;
    // This must be in place before OK is clicked, because that click does not return until the
    // message box is dismissed. The parent is read first, while the box is still open.
    ModalAnswer answer([&](QWidget* widget) {
        owner = widget->parentWidget();
        PressOnMessageBox(QMessageBox::Ok, &seen)(widget);
    });
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    // If no box was answered, the fields of `seen` would hold only their defaults, so the
    // comparisons below would mean nothing.
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(owner, &dialog);
    EXPECT_EQ(seen.text, Utf8("必要な数値を入力してください"));
    EXPECT_EQ(seen.title, Utf8("設定"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(behaviour.ResultText(), "!!");
}

TEST(PicSetTest, CancelEscAndTheCloseBoxChangeNothing) {
    const std::function<void(PicSetDialog&)> ways[] = {
        [](PicSetDialog& d) { QTest::mouseClick(d.Command2, Qt::LeftButton); },
        [](PicSetDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](PicSetDialog& d) { d.close(); },
    };
    for (size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        // Each way of closing gets its own behaviour and dialog, so no edit carries over to the
        // next.
        PicSet behaviour("12/24,,");
        PicSetDialog dialog(behaviour);
        dialog.show();
        // Leaves an unconfirmed edit pending, so that closing has something to discard.
        QTest::mouseClick(dialog.Check2, Qt::LeftButton);
        QTest::keyClicks(dialog.Text3, "9");
        ways[i](dialog);
        EXPECT_FALSE(dialog.isVisible());
        // Not even the loaded "12/24,," is returned: a cancelled dialog leaves the result at "!!".
        EXPECT_EQ(behaviour.ResultText(), "!!");
    }
}

TEST(PicSetTest, EnterConfirmsFromATextBox) {
    PicSet behaviour("12/24,,");
    PicSetDialog dialog(behaviour);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Text2->setFocus();
    // With the loaded 24 selected, typing replaces it instead of adding to it.
    dialog.Text2->selectAll();
    QTest::keyClicks(dialog.Text2, "25");
    // The key goes to the text box, not to a button; the dialog passes Return on to its default
    // button, Command1.
    QTest::keyClick(dialog.Text2, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    // Parts that are off stay empty but keep their commas.
    EXPECT_EQ(behaviour.ResultText(), "12/25,,");
}

}  // namespace
}  // namespace hinatamado::testing
