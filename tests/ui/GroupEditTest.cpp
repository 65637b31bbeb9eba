// The album list editor: what it lists, adding through the input box, the
// removal rules and the three ways of closing it.
#include <QInputDialog>
#include <QTest>

#include "UiTestSupport.h"
#include "core/SettingsFile.h"
#include "ui/qt/GroupEdit.h"

namespace hinatamado::testing {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using GroupEditTest = SettingsFileTest;

QStringList Rows(const GroupEdit& editor) {
    QStringList rows;
    for (int i = 0; i < editor.List1->count(); ++i) rows.append(editor.List1->item(i)->text());
    return rows;
}

// Types `text` into the input box and confirms it, or cancels it when
// `confirm` is false.
std::function<void(QWidget*)> AnswerInputBox(const QString& text, bool confirm) {
    return [=](QWidget* widget) {
        auto* box = qobject_cast<QInputDialog*>(widget);
        if (!box) {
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
    GroupEdit editor;
    EXPECT_EQ(editor.windowTitle(), Utf8("アルバムの編集"));
    EXPECT_EQ(editor.size(), QSize(288, 134));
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
        EXPECT_EQ(control->property("text").toString(), Utf8(text));
    }
    EXPECT_TRUE(editor.Command1->isDefault());

    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.List1);
    std::vector<QWidget*> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, (std::vector<QWidget*>{editor.List1, editor.Command3, editor.Command2, editor.Command1}));
}

TEST_F(GroupEditTest, OpensWithTheStoredNamesAndStoresThemBackOnClose) {
    WriteSettings("[QOVA]\nGroups=標準,旅行,,花\n");
    GroupEdit editor;
    EXPECT_EQ(Rows(editor), (QStringList{Utf8("標準"), Utf8("旅行"), QString(), Utf8("花")}));
    EXPECT_TRUE(editor.List1->selectedItems().isEmpty());
    editor.show();
    QTest::mouseClick(editor.Command1, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準,旅行,,花");
}

TEST_F(GroupEditTest, WithoutSettingsFileListsTheStandardAlbumAndCreatesTheFile) {
    GroupEdit editor;
    EXPECT_EQ(Rows(editor), QStringList{Utf8("標準")});
    editor.show();
    QTest::mouseClick(editor.Command1, Qt::LeftButton);
    EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準");
}

TEST_F(GroupEditTest, AddAppendsTheTypedNameAsItIs) {
    struct Case {
        const char* typed;
        bool confirm;
        QStringList rows;
    } cases[] = {
        {"夏", true, {Utf8("標準"), Utf8("旅行"), Utf8("夏")}},
        {"旅行", true, {Utf8("標準"), Utf8("旅行"), Utf8("旅行")}},
        {"", true, {Utf8("標準"), Utf8("旅行")}},
        {"夏", false, {Utf8("標準"), Utf8("旅行")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        WriteSettings("[QOVA]\nGroups=標準,旅行\n");
        GroupEdit editor;
        editor.show();
        ModalAnswer answer(AnswerInputBox(Utf8(c.typed), c.confirm));
        QTest::mouseClick(editor.Command3, Qt::LeftButton);
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(Rows(editor), c.rows);
        EXPECT_TRUE(editor.List1->selectedItems().isEmpty());
        EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準,旅行");  // nothing stored yet
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // A focused button takes Enter itself; from the list it goes to "閉じる".
        editor.List1->setFocus();
        QTest::keyClick(editor.List1, Qt::Key_Return);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(QString::fromStdString(ReadIni("QOVA", "Groups", "", IniFile)), c.rows.join(','));
    }
}

TEST_F(GroupEditTest, AddRefusesNamesTheSettingsFileCannotHold) {
    for (const char* name : {"a,b", "[x", "x]", "qova", "QOVA", " ", " 夏", "夏 "}) {
        SCOPED_TRACE(name);
        GroupEdit editor;
        editor.show();
        SeenBox seen;
        ModalAnswer input(AnswerInputBox(QString::fromLatin1(name), true));
        // The refusal comes up while the input box is gone and the editor waits.
        ModalAnswer refusal(PressOnMessageBox(QMessageBox::Ok, &seen), &editor);
        QTest::mouseClick(editor.Command3, Qt::LeftButton);
        ASSERT_TRUE(input.answered());
        ASSERT_TRUE(refusal.answered());
        EXPECT_EQ(seen.title, Utf8("アルバムの追加"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.text.toStdString(), AlbumNameProblem(name));
        EXPECT_EQ(Rows(editor), QStringList{Utf8("標準")});
    }
}

TEST_F(GroupEditTest, RemoveKeepsTheStandardAlbumAndTheLastRow) {
    struct Case {
        const char* groups;
        int selected;
        QStringList rows;
    } cases[] = {
        {"標準,旅行,花", 1, {Utf8("標準"), Utf8("花")}},
        {"標準,旅行,花", 0, {Utf8("標準"), Utf8("旅行"), Utf8("花")}},
        {"標準,旅行,花", -1, {Utf8("標準"), Utf8("旅行"), Utf8("花")}},
        {"旅行", 0, {Utf8("旅行")}},
        {"旅行,標準2", 1, {Utf8("旅行")}},  // only exactly "標準" is protected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.groups << " @" << c.selected);
        WriteSettings(std::string("[QOVA]\nGroups=") + c.groups + "\n");
        GroupEdit editor;
        editor.show();
        if (c.selected >= 0) editor.List1->setCurrentRow(c.selected);
        QTest::mouseClick(editor.Command2, Qt::LeftButton);
        EXPECT_EQ(Rows(editor), c.rows);
    }
    // After a removal no row is selected.
    WriteSettings("[QOVA]\nGroups=標準,旅行,花\n");
    GroupEdit editor;
    editor.show();
    editor.List1->setCurrentRow(1);
    QTest::mouseClick(editor.Command2, Qt::LeftButton);
    EXPECT_TRUE(editor.List1->selectedItems().isEmpty());
}

TEST_F(GroupEditTest, EscStoresButTheCloseBoxDiscards) {
    const std::pair<bool, const char*> cases[] = {{true, "標準,花"}, {false, "標準,旅行,花"}};
    for (const auto& [esc, stored] : cases) {
        SCOPED_TRACE(esc ? "Esc" : "close box");
        WriteSettings("[QOVA]\nGroups=標準,旅行,花\n[旅行]\n1=/p/trip.bmp\n");
        GroupEdit editor;
        editor.show();
        editor.List1->setCurrentRow(1);
        QTest::mouseClick(editor.Command2, Qt::LeftButton);
        if (esc) QTest::keyClick(&editor, Qt::Key_Escape);
        else editor.close();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), stored);
        EXPECT_EQ(ReadIni("旅行", "1", "", IniFile), "/p/trip.bmp");  // the album's pictures stay
    }
}

TEST_F(GroupEditTest, AFailedStoreIsShownAndKeepsTheEditorOpen) {
    // A settings file inside a plain file cannot be written, even by root.
    QFile blocker(QString::fromStdString(Folder() + "/plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    IniFile = Folder() + "/plain/QOVA.ini";
    GroupEdit editor;
    editor.show();
    editor.List1->addItem(Utf8("夏"));
    SeenBox seen;
    ModalAnswer answer(PressOnMessageBox(QMessageBox::Ok, &seen));
    QTest::mouseClick(editor.Command1, Qt::LeftButton);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(seen.title, Utf8("ひなたまど"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(Rows(editor), (QStringList{Utf8("標準"), Utf8("夏")}));
    editor.close();
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(GroupEditTest, AnEmptyStoredListOpensEmptyAndClosesWithoutFailing) {
    WriteSettings("[QOVA]\nGroups=\n");
    GroupEdit editor;
    EXPECT_EQ(editor.List1->count(), 0);
    editor.show();
    QTest::mouseClick(editor.Command2, Qt::LeftButton);
    QTest::mouseClick(editor.Command1, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(ReadIni("QOVA", "Groups", "x", IniFile), "");
}

}  // namespace
}  // namespace hinatamado::testing
