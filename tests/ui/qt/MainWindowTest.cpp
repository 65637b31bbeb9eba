// The album manager window as it opens: layout, loading from the settings
// file, the preview and its stored preference.
#include <algorithm>
#include <QFile>
#include <QSettings>
#include <QTest>

#include "UiTestSupport.h"
#include "core/SettingsFile.h"
#include "shell/StartupRegistration.h"
#include "ui/qt/DeskTopBMP.h"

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
    DeskTopBMP window;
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
    DeskTopBMP window;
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
    DeskTopBMP window;
    EXPECT_EQ(window.Combo1->count(), 2);
    EXPECT_EQ(window.Combo1->currentText(), Utf8("旅行"));
    const std::vector<PictureEntry> expected = {
        {"c:\\a.bmp", ""}, {"/p/b.jpg", "12/24,,"}, {"c:\\x", "y<<z"}, {"", ""}};
    EXPECT_EQ(window.Rows(), expected);
    ASSERT_EQ(window.List1->count(), 4);
    EXPECT_EQ(window.List1->item(0)->text(), QStringLiteral("a.bmp"));
    EXPECT_EQ(window.List1->item(1)->text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(window.List1->item(2)->text(), QStringLiteral("x"));
    EXPECT_EQ(window.List1->item(3)->text(), QString());
    EXPECT_TRUE(window.List1->isVisibleTo(&window));
    EXPECT_EQ(window.SelectedRow(), -1);
    EXPECT_TRUE(window.Label3->text().isEmpty());
    EXPECT_EQ(DeskTopBMP::SharedFileDlg().Flags & OFN_ALLOWMULTISELECT, OFN_ALLOWMULTISELECT);

    // Picking the other album replaces the rows.
    window.Combo1->setCurrentIndex(0);
    EXPECT_TRUE(window.Rows().empty());
    EXPECT_EQ(window.List1->count(), 0);
}

TEST_F(MainWindowTest, StoredSelectionThatNamesNoAlbumSelectsNothing) {
    struct Case {
        const char* select;
        int expectedIndex;
    } cases[] = {{"0", 0}, {"1", 1}, {"1.4", 1}, {"2", -1}, {"-1", -1}, {"-2", -1}, {"x", -1}, {"", -1}, {"70000", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        WriteSettings(std::string("[QOVA]\nGroups=標準,旅行\nSelect=") + c.select + "\n[標準]\n1=/p/a.bmp\n[旅行]\n1=/p/b.bmp\n");
        DeskTopBMP window;
        EXPECT_EQ(window.Combo1->count(), 2);
        EXPECT_EQ(window.Combo1->currentIndex(), c.expectedIndex);
        EXPECT_EQ(window.Rows().size(), c.expectedIndex < 0 ? 0u : 1u);
    }
}

TEST_F(MainWindowTest, WithoutSettingsFileShowsTheStandardAlbumEmpty) {
    DeskTopBMP window;
    ASSERT_EQ(window.Combo1->count(), 1);
    EXPECT_EQ(window.Combo1->currentText(), Utf8("標準"));
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IniFile)));
}

TEST_F(MainWindowTest, SelectingARowPreviewsThePictureAtTheAreaSize) {
    const std::string first = MakePicture("first.png", 640, 480);
    const std::string broken = MakePicture("broken.jpg");
    QFile::resize(QString::fromStdString(broken), 10);
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + first + "\n2=" + broken + "\n3=" + Folder() + "/missing.png\n");
    DeskTopBMP window;

    window.List1->setCurrentRow(0);
    const QPixmap shown = window.Image1->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size() / shown.devicePixelRatio(), window.Image1->size());
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(first));

    // Pictures that cannot be read keep the previous preview.
    for (int row : {1, 2}) {
        window.List1->setCurrentRow(row);
        EXPECT_EQ(window.Image1->pixmap().cacheKey(), shown.cacheKey());
        EXPECT_EQ(window.Label3->text(), QString::fromStdString(window.Rows()[static_cast<size_t>(row)].path));
    }
}

TEST_F(MainWindowTest, PreviewOffChangesOnlyThePathLabel) {
    const std::string first = MakePicture("first.png");
    const std::string second = MakePicture("second.bmp");
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + first + "\n2=" + second + "\n");
    DeskTopBMP window;
    window.List1->setCurrentRow(0);
    const qint64 firstPreview = window.Image1->pixmap().cacheKey();

    QTest::mouseClick(window.Check1, Qt::LeftButton);
    ASSERT_FALSE(window.Check1->isChecked());
    EXPECT_EQ(window.Image1->pixmap().cacheKey(), firstPreview);
    window.List1->setCurrentRow(1);
    EXPECT_EQ(window.Image1->pixmap().cacheKey(), firstPreview);
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(second));
}

TEST_F(MainWindowTest, PreviewPreferenceIsStoredPerUser) {
    const QString store = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tavric/Tavric.conf");
    QSettings("Tavric", "Tavric").remove("QOVA");  // another test of this process may have stored it
    {
        DeskTopBMP window;
        EXPECT_TRUE(window.Check1->isChecked());  // nothing stored yet
        QTest::mouseClick(window.Check1, Qt::LeftButton);
    }
    ASSERT_TRUE(QFile::exists(store));
    EXPECT_EQ(QSettings(store, QSettings::IniFormat).value("QOVA/Preview").toString(), QStringLiteral("0"));
    EXPECT_FALSE(DeskTopBMP().Check1->isChecked());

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
        EXPECT_EQ(DeskTopBMP().Check1->isChecked(), c.ticked);
    }
}

TEST_F(MainWindowTest, StartupBoxShowsWhetherTheAutostartEntryExists) {
    const std::string entry = StartupShortcutPath();
    ASSERT_FALSE(entry.empty()) << "no autostart entry path";
    QFile::remove(QString::fromStdString(entry));
    EXPECT_FALSE(DeskTopBMP().Check2->isChecked());
    QDir().mkpath(QFileInfo(QString::fromStdString(entry)).path());
    QFile file(QString::fromStdString(entry));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(DeskTopBMP().Check2->isChecked());
    QFile::remove(QString::fromStdString(entry));
}

}  // namespace
}  // namespace hinatamado::testing
