// The album list editor in Qt: its layout, the keyboard order, and what its
// controls hand the behaviour: the input box, removal, Enter, Esc and the
// close box.
#include <QInputDialog>
#include <QTest>

#include "UiTestSupport.h"
#include "core/SettingsFile.h"
#include "ui/qt/GroupEditDialog.h"

namespace hinatamado::testing {
namespace {

// Drives the album list editor with real clicks and keys, and checks the rows it shows and the
// Groups value left in the settings file. The tests that store something write the file first,
// then build a GroupEdit and hand it to the GroupEditDialog, so the list starts from known albums.
// The input box is modal and holds up the click that opens it, so its answer is set up as a
// ModalAnswer before that click. Rows reads the result back from the list widget.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

using GroupEditTest = SettingsFileTest;

QStringList Rows(const GroupEditDialog& editor) {
    QStringList rows;
    for (int i = 0; i < editor.List1->count(); ++i) rows.append(editor.List1->item(i)->text());
    return rows;
}

// Types `text` into the input box and confirms it, or cancels it when
// `confirm` is false.
std::function<void(QWidget*)> AnswerInputBox(const QString& text, bool confirm) {
    // The parameters are captured by copy, because the function is called after AnswerInputBox has
    // returned.
    return [=](QWidget* widget) {
        auto* box = qobject_cast<QInputDialog*>(widget);
        if (!box) {
            // Closing a dialog of another type lets the click that opened it return, so the test
            // fails with a message instead of hanging.
            ADD_FAILURE() << "expected the input box, got " << widget->metaObject()->className();
            widget->close();
            return;
        }
        EXPECT_EQ(box->objectName(), QStringLiteral("InputBox"));
        EXPECT_EQ(box->windowTitle(), Utf8("アルバムの追加"));
        EXPECT_EQ(box->labelText(), Utf8("アルバム名を指定してください。"));
        EXPECT_TRUE(box->textValue().isEmpty());
        box->setTextValue(text);
        if (confirm) box->accept();
        else box->reject();
    };
}

TEST_F(GroupEditTest, LaysOutTheListAndItsButtons) {
    GroupEdit behaviour;
    GroupEditDialog editor(behaviour);
    EXPECT_EQ(editor.windowTitle(), Utf8("アルバムの編集"));
    EXPECT_EQ(editor.size(), QSize(288, 134));
    // Equal limits mean the user cannot resize the window.
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    const std::tuple<QWidget*, QRect, const char*> cases[] = {
        {editor.List1, {8, 8, 265, 76}, ""},
        {editor.Command3, {16, 96, 65, 25}, "追加"},
        {editor.Command2, {88, 96, 65, 25}, "削除"},
        {editor.Command1, {200, 96, 73, 25}, "閉じる"},
    };
    for (const auto& [control, place, text] : cases) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->geometry(), place);
        // A list widget has no text property, so the lookup gives an invalid value whose string is
        // empty and matches the "" in its row of the table.
        EXPECT_EQ(control->property("text").toString(), Utf8(text));
    }
    EXPECT_TRUE(editor.Command1->isDefault());

    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.List1);
    std::vector<QWidget*> seen;
    for (int i = 0; i < 4; ++i) {
        // Focus is noted before Tab is pressed: four rounds record the starting widget and three
        // moves.
        seen.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, (std::vector<QWidget*>{editor.List1, editor.Command3, editor.Command2, editor.Command1}));
}

TEST_F(GroupEditTest, AddTakesTheInputBoxsTextAndEnterStoresTheList) {
    WriteSettings("[QOVA]\nGroups=標準,旅行\n");
    GroupEdit behaviour;
    GroupEditDialog editor(behaviour);
    editor.show();
    ModalAnswer answer(AnswerInputBox(Utf8("夏"), true));
    QTest::mouseClick(editor.Command3, Qt::LeftButton);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(Rows(editor), (QStringList{Utf8("標準"), Utf8("旅行"), Utf8("夏")}));
    EXPECT_TRUE(editor.List1->selectedItems().isEmpty());
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // A focused button takes Enter itself; from the list it goes to "閉じる".
    editor.List1->setFocus();
    QTest::keyClick(editor.List1, Qt::Key_Return);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準,旅行,夏");
}

TEST_F(GroupEditTest, EscStoresButTheCloseBoxDiscards) {
    // Both cases remove row 1, 旅行: Esc keeps that change, the close box leaves the three albums of
    // the file.
    const std::pair<bool, const char*> cases[] = {{true, "標準,花"}, {false, "標準,旅行,花"}};
    for (const auto& [esc, stored] : cases) {
        SCOPED_TRACE(esc ? "Esc" : "close box");
        // Written anew per case, because the Esc case changes the file.
        WriteSettings("[QOVA]\nGroups=標準,旅行,花\n");
        GroupEdit behaviour;
        GroupEditDialog editor(behaviour);
        editor.show();
        editor.List1->setCurrentRow(1);
        QTest::mouseClick(editor.Command2, Qt::LeftButton);
        EXPECT_EQ(Rows(editor), (QStringList{Utf8("標準"), Utf8("花")}));
        EXPECT_TRUE(editor.List1->selectedItems().isEmpty());
        if (esc) QTest::keyClick(&editor, Qt::Key_Escape);
        else editor.close();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), stored);
    }
}

}  // namespace
}  // namespace hinatamado::testing
