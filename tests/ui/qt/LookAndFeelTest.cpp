// What a Japanese desktop user sees beyond the layout table: Qt's own texts
// in the user's language, the program's icon, pictures in every PNG form,
// the full-screen view's keys, labels with room for their text.
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/FullScreenView.h"
#include "ui/qt/ProgramIcon.h"
#include "ui/qt/QtTranslations.h"

namespace hinatamado::testing {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using LookAndFeelTest = SettingsFileTest;

TEST(QtTranslationsTest, AJapaneseLocaleGivesJapaneseStandardButtons) {
    const std::unique_ptr<QTranslator> japanese = LoadQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(japanese, nullptr) << "qtbase_ja.qm is not installed (qt6-translations-l10n)";
    QCoreApplication::installTranslator(japanese.get());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString yes = box.button(QMessageBox::Yes)->text(), no = box.button(QMessageBox::No)->text();
    const QString ok = buttons.button(QDialogButtonBox::Ok)->text();
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    QCoreApplication::removeTranslator(japanese.get());
    EXPECT_TRUE(yes.startsWith(Utf8("はい"))) << yes.toStdString();
    EXPECT_TRUE(no.startsWith(Utf8("いいえ"))) << no.toStdString();
    EXPECT_TRUE(cancel.startsWith(Utf8("キャンセル"))) << cancel.toStdString();
    EXPECT_FALSE(ok.isEmpty());
    // Without the translator the same buttons are English again: nothing
    // else in the program depends on it.
    QMessageBox english;
    english.setStandardButtons(QMessageBox::Yes);
    EXPECT_EQ(english.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

TEST(ProgramIconTest, TheBuiltInIconDrawsAtEveryScale) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull()) << "the SVG icon engine (libqt6svg6) is missing";
    for (int size : {16, 32, 64, 256}) {
        const QImage drawn = icon.pixmap(size, size).toImage();
        ASSERT_EQ(drawn.size(), QSize(size, size));
        EXPECT_GT(qAlpha(drawn.pixel(size / 2, size / 2)), 0) << size;
    }
}

TEST_F(LookAndFeelTest, TheWindowShowsTheProgramIcon) {
    WriteSettings("[QOVA]\nGroups=標準\n");
    DeskTopBMPWindow window;
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().pixmap(32).toImage(), ProgramIcon().pixmap(32).toImage());
}

// A picture saved with a palette (what many tools write for few colours)
// previews in its colours, at the area's size.
TEST_F(LookAndFeelTest, APalettePngPreviewsInItsColours) {
    struct Case {
        const char* name;
        QImage::Format format;
        int colours;
    } cases[] = {{"indexed8.png", QImage::Format_Indexed8, 16}, {"mono.png", QImage::Format_Mono, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(320, 240, c.format);
        QList<QRgb> table(c.colours, qRgb(0, 0, 0));
        table[1] = qRgb(255, 255, 0);
        picture.setColorTable(table);
        picture.fill(1);
        const QString path = QString::fromStdString(Folder()) + "/" + c.name;
        ASSERT_TRUE(picture.save(path, "PNG"));
        WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + path.toStdString() + "\n");
        DeskTopBMPWindow window;
        window.List1->setCurrentRow(0);
        const QImage shown = window.Image1->pixmap().toImage();
        ASSERT_FALSE(shown.isNull());
        for (const QPoint at : {QPoint(0, 0), QPoint(shown.width() / 2, shown.height() / 2),
                                QPoint(shown.width() - 1, shown.height() - 1), QPoint(3, 5)})
            EXPECT_EQ(shown.pixelColor(at), QColor(255, 255, 0)) << at.x() << "," << at.y();
    }
}

TEST_F(LookAndFeelTest, AnyKeyClosesTheFullScreenViewAsAClickDoes) {
    const std::string picture = MakePicture("view.png", 320, 200);
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + picture + "\n2=" + Folder() + "/missing.png\n");
    DeskTopBMPWindow window;
    window.show();
    struct Case {
        int row;
        Qt::Key key;
    } cases[] = {{0, Qt::Key_Escape}, {0, Qt::Key_Space}, {0, Qt::Key_A}, {1, Qt::Key_Escape}, {1, Qt::Key_Return}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.key);
        window.List1->setCurrentRow(c.row);
        QTest::mouseClick(window.Image1, Qt::LeftButton);
        QPointer<FullScreenView> view = window.findChild<FullScreenView*>();
        ASSERT_FALSE(view.isNull());
        EXPECT_EQ(view->picture().isNull(), c.row == 1);
        QTest::keyClick(view, c.key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view.isNull());
        EXPECT_TRUE(window.isVisible());
    }
}

}  // namespace
}  // namespace hinatamado::testing
