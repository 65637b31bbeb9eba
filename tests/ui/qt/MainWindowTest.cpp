// The album manager window in Qt: its layout from the control table, the
// keyboard order, what it shows of the behaviour, the preview decode and the
// preference store it reaches.
#include <algorithm>
#include <QBuffer>
#include <QFile>
#include <QSettings>
#include <QTest>

#include "UiTestSupport.h"
#include "tests/support/FileBytes.h"
#include "core/SettingsFile.h"
#include "shell/StartupRegistration.h"
#include "ui/qt/DeskTopBMPWindow.h"

namespace hinatamado::testing {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using MainWindowTest = SettingsFileTest;

struct ControlCase {
    const char* name;
    QRect place;  // pixels, relative to the control's container
    const char* text;
    const char* tooltip;
};

TEST_F(MainWindowTest, LaysOutEveryControlWithItsTextTooltipAndPlace) {
    DeskTopBMPWindow window;
    EXPECT_EQ(window.windowTitle(), Utf8("ひなたまど 壁紙設定"));
    EXPECT_EQ(window.size(), QSize(393, 319));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    const ControlCase cases[] = {
        {"Check2", {16, 8, 193, 17}, "パソコン起動時に壁紙を替える(&L)", ""},
        {"Frame1", {8, 32, 377, 249}, "壁紙一覧", ""},
        {"Picture2", {8, 16, 273, 39}, "", ""},
        {"Combo1", {8, 16, 241, 20}, "", ""},
        {"Command3", {248, 16, 17, 17}, "...", ""},
        {"List1", {8, 72, 273, 124}, "", ""},
        {"Label3", {8, 200, 273, 41}, "", ""},
        {"Image1", {288, 176, 73, 57}, "", ""},
        {"Picture1", {296, 48, 81, 153}, "", ""},
        {"Command1", {0, 0, 73, 25}, "追加", "アルバムへ追加します"},
        {"Command6", {0, 32, 73, 25}, "削除", "画像ファイルをアルバムから消します"},
        {"Command4", {0, 64, 73, 25}, "クリア", "アルバムの内容をすべて消します"},
        {"Command7", {0, 96, 73, 25}, "詳細設定", "画像の表示時間や曜日を設定します"},
        {"Check1", {0, 128, 81, 20}, "プレビュー", ""},
        {"Command8", {104, 288, 73, 25}, "切り替える", "選択した壁紙に切り替えます"},
        {"Command2", {184, 288, 81, 25}, "ランダム設定", "ランダムに切り替えます"},
        {"Command5", {296, 288, 81, 25}, "終了", "保存しないで終了します"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        // The start-up box's caption grows to the right when the font needs
        // more room than given, within its window.
        QRect place = c.place;
        if (control == window.Check2) place.setWidth(std::max(place.width(), control->sizeHint().width()));
        EXPECT_EQ(control->geometry(), place);
        EXPECT_LE(control->geometry().right(), control->parentWidget()->width());
        EXPECT_EQ(control->toolTip(), Utf8(c.tooltip));
        QString text = control->property("text").toString();
        if (auto* frame = qobject_cast<QGroupBox*>(control)) text = frame->title();
        EXPECT_EQ(text, Utf8(c.text));
    }
    struct LabelCase {
        const char* name;
        QPoint place;
        const char* text;
        QWidget* buddy;
    } labels[] = {
        {"Label4", {0, 0}, "アルバム(&A)", window.Combo1},
        {"Label1", {8, 56}, "画像ファイル(&P)", window.List1},
        {"Label2", {8, 296}, "Version 4.01", nullptr},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.name);
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), c.place);
        EXPECT_EQ(label->text(), Utf8(c.text));
        EXPECT_EQ(label->buddy(), c.buddy);
    }
    // The picture-button column lies above the frame it overlaps.
    EXPECT_EQ(window.Picture1->parentWidget(), &window);
    EXPECT_EQ(window.childAt(301, 76), window.Picture1);
    EXPECT_TRUE(window.Command1->isDefault());
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_FALSE(window.Check2->isChecked());
    EXPECT_TRUE(window.Label3->wordWrap());
}

TEST_F(MainWindowTest, KeyboardOrderStartsOnTheAlbumSelector) {
    DeskTopBMPWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.Combo1);

    const std::vector<QWidget*> expected = {window.Combo1,   window.Command3, window.List1,    window.Command1,
                                            window.Command6, window.Command4, window.Command7, window.Check1,
                                            window.Command2, window.Command5, window.Command8, window.Check2};
    std::vector<QWidget*> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        seen.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(QApplication::focusWidget(), window.Combo1);

    // The labels' access keys reach their controls.
    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), window.List1);
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), window.Combo1);
}

TEST_F(MainWindowTest, LoadsTheStoredAlbumWithItsSchedules) {
    WriteSettings(
        "[QOVA]\r\nGroups=標準,旅行\r\nSelect=1\r\n"
        "[旅行]\r\n1=c:\\a.bmp\r\n2=/p/b.jpg<<12/24,,\r\n3=c:\\x<<y<<z\r\n4=\r\n5=@\r\n6=/p/after-end.png\r\n");
    DeskTopBMPWindow window;
    EXPECT_EQ(window.Combo1->count(), 2);
    EXPECT_EQ(window.Combo1->currentText(), Utf8("旅行"));
    const std::vector<PictureEntry> expected = {
        {"c:\\a.bmp", ""}, {"/p/b.jpg", "12/24,,"}, {"c:\\x", "y<<z"}, {"", ""}};
    EXPECT_EQ(window.behaviour().Rows(), expected);
    ASSERT_EQ(window.List1->count(), 4);
    EXPECT_EQ(window.List1->item(0)->text(), QStringLiteral("a.bmp"));
    EXPECT_EQ(window.List1->item(1)->text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(window.List1->item(2)->text(), QStringLiteral("x"));
    EXPECT_EQ(window.List1->item(3)->text(), QString());
    EXPECT_TRUE(window.List1->isVisibleTo(&window));
    EXPECT_TRUE(window.List1->selectedItems().isEmpty());
    EXPECT_TRUE(window.Label3->text().isEmpty());

    // Picking the other album, as the user does, replaces the rows.
    window.Combo1->setCurrentIndex(0);
    emit window.Combo1->activated(0);
    EXPECT_TRUE(window.behaviour().Rows().empty());
    EXPECT_EQ(window.List1->count(), 0);
}

TEST_F(MainWindowTest, SelectingARowPreviewsThePictureAtTheAreaSize) {
    const std::string first = MakePicture("first.png", 640, 480);
    const std::string broken = MakePicture("broken.jpg");
    QFile::resize(QString::fromStdString(broken), 10);
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + first + "\n2=" + broken + "\n3=" + Folder() + "/missing.png\n");
    DeskTopBMPWindow window;

    window.List1->setCurrentRow(0);
    const QPixmap shown = window.Image1->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size() / shown.devicePixelRatio(), window.Image1->size());
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(first));

    // Pictures that cannot be read keep the previous preview.
    for (int row : {1, 2}) {
        window.List1->setCurrentRow(row);
        EXPECT_EQ(window.Image1->pixmap().cacheKey(), shown.cacheKey());
        EXPECT_EQ(window.Label3->text(), QString::fromStdString(window.behaviour().Rows()[static_cast<size_t>(row)].path));
    }
}

// The preview opens the file by the bytes of its name: one written on
// another system, in another encoding, still shows.
TEST_F(MainWindowTest, APictureWhoseNameIsNotUtf8IsPreviewed) {
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const std::string path = Folder() + "/\x8e\xca\x90\x5e.png";  // 写真.png in Shift-JIS
    WriteFileBytes(path, png.toStdString());
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + path + "\n");
    DeskTopBMPWindow window;
    window.List1->setCurrentRow(0);
    EXPECT_FALSE(window.Image1->pixmap().isNull());
    EXPECT_EQ(window.Image1->pixmap().toImage().pixelColor(4, 4), QColor(10, 200, 30));
    EXPECT_EQ(window.Label3->text(), QString::fromUtf8("/\\x8E\xCA\x90^.png").prepend(QString::fromStdString(Folder())));
}

TEST_F(MainWindowTest, PreviewPreferenceIsStoredPerUser) {
    const QString store = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tavric/Tavric.conf");
    QSettings("Tavric", "Tavric").remove("QOVA");  // another test of this process may have stored it
    {
        DeskTopBMPWindow window;
        EXPECT_TRUE(window.Check1->isChecked());  // nothing stored yet
        QTest::mouseClick(window.Check1, Qt::LeftButton);
    }
    ASSERT_TRUE(QFile::exists(store));
    EXPECT_EQ(QSettings(store, QSettings::IniFormat).value("QOVA/Preview").toString(), QStringLiteral("0"));
    EXPECT_FALSE(DeskTopBMPWindow().Check1->isChecked());

    struct Case {
        const char* stored;
        bool ticked;
    } cases[] = {{"1", true}, {"0", false}, {"abc", true}, {"7", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            QSettings settings(store, QSettings::IniFormat);
            settings.setValue("QOVA/Preview", QString::fromLatin1(c.stored));
        }
        EXPECT_EQ(DeskTopBMPWindow().Check1->isChecked(), c.ticked);
    }
}

}  // namespace
}  // namespace hinatamado::testing
