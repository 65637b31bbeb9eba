// The window under a Western locale: ctest runs these once more with
// LANG=en_US.UTF-8 (HINATAMADO_EXPECTED_LOCALE says so), where Qt's own
// texts and the desktop's default font are English ones. The program's
// boxes still speak Japanese, and one font draws its Latin and Japanese.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include "UiTestSupport.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/ProgramLook.h"

namespace hinatamado::testing {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Hidden buttons are left out, since a dialog may hold some it doesn't show. Sorting makes the
// result independent of the button order a desktop style chooses, so expected lists are written in
// code point order: "OK" comes before "キャンセル", and "いいえ(&N)" before "はい(&Y)".
QStringList ButtonTexts(QWidget* dialog) {
    QStringList texts;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible()) texts << button->text();
    texts.sort();
    return texts;
}

class EnglishLocaleTest : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        const QByteArray expected = qgetenv("HINATAMADO_EXPECTED_LOCALE");
        // Without the variable the check is skipped, so the same tests also run under whatever
        // locale the machine has. With it, a wrong locale is a fatal failure in SetUp, and the
        // test body doesn't run.
        if (!expected.isEmpty()) ASSERT_EQ(QLocale().name(), QString::fromLatin1(expected));
    }
    // As the program sets itself up.
    ProgramLook look_;
};

TEST_F(EnglishLocaleTest, TheBoxesButtonsAreJapanese) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/a.bmp\n");
    DeskTopBMPWindow window;
    window.show();
    QStringList question;
    // The answer has to be in place before the click: the box is modal and is dealt with while the
    // click is still being handled.
    ModalAnswer no([&](QWidget* widget) {
        question = ButtonTexts(widget);
        qobject_cast<QMessageBox*>(widget)->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(window.Command4, Qt::LeftButton);  // クリア
    ASSERT_TRUE(no.answered());
    EXPECT_EQ(question, (QStringList{Utf8("いいえ(&N)"), Utf8("はい(&Y)")}));

    QStringList warning;
    ModalAnswer ok([&](QWidget* widget) {
        warning = ButtonTexts(widget);
        qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
    });
    window.Warn("警告", "ひなたまど");
    ASSERT_TRUE(ok.answered());
    EXPECT_EQ(warning, QStringList{QStringLiteral("OK")});

    QStringList input;
    ModalAnswer cancel([&](QWidget* widget) {
        input = ButtonTexts(widget);
        qobject_cast<QDialog*>(widget)->reject();
    });
    // Rejecting the dialog must come back as no value, which the caller can tell apart from an
    // empty text.
    EXPECT_EQ(window.AskText("アルバム名を指定してください。", "アルバムの追加"), std::nullopt);
    ASSERT_TRUE(cancel.answered());
    EXPECT_EQ(input, (QStringList{QStringLiteral("OK"), Utf8("キャンセル")}));
}

TEST_F(EnglishLocaleTest, TheFileDialogSpeaksJapanese) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n");
    DeskTopBMPWindow window;
    window.show();
    QStringList buttons;
    QString title;
    ModalAnswer cancel([&](QWidget* widget) {
        buttons = ButtonTexts(widget);
        qobject_cast<QDialog*>(widget)->reject();
    });
    QTest::mouseClick(window.Command1, Qt::LeftButton);  // 追加
    ASSERT_TRUE(cancel.answered());
    // Just the cancel button is checked, in both languages, so that other buttons in the dialog
    // don't matter here.
    EXPECT_TRUE(buttons.contains(Utf8("キャンセル"))) << buttons.join(' ').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(' ').toStdString();
}

// "Version 4.01", a caption and a file name beside Japanese text: every
// glyph from the window's own font, none from a fallback.
TEST_F(EnglishLocaleTest, OneFontDrawsTheWindowsLatinAndJapanese) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n");
    DeskTopBMPWindow window;
    const QFont font = window.Label2->font();
    ASSERT_TRUE(QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Japanese)) << font.family().toStdString();
    ASSERT_TRUE(QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Latin)) << font.family().toStdString();
    // The exact family is demanded just where that font is installed. Elsewhere the two writing
    // system checks above are what holds.
    if (QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK JP")))  // fonts-noto-cjk, which setup.sh installs
        EXPECT_EQ(font.family(), QStringLiteral("Noto Sans CJK JP"));
    for (const QString& text : {window.Label2->text(), window.Check2->text(), Utf8("IMG_0042 夏の海.jpg")}) {
        SCOPED_TRACE(text.toStdString());
        // A layout yields glyph runs only after a line has been created between beginLayout and
        // endLayout.
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        // Qt splits the text into runs by the font that really supplies the glyphs, so a character
        // taken from a fallback font would add a second family name to the list.
        for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
        families.removeDuplicates();
        // QFontInfo gives the family the font was resolved to, which can differ from the one
        // requested, and the glyph runs report resolved fonts too.
        EXPECT_EQ(families, QStringList{QFontInfo(font).family()});
    }
}

}  // namespace
}  // namespace hinatamado::testing
