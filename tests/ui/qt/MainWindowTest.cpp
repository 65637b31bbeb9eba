// The album manager window in Qt: its layout from the control table, the
// keyboard order, what it shows of the behaviour, the preview decode and the
// preference store it reaches.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "UiTestSupport.h"
#include "tests/support/FileBytes.h"
#include "core/SettingsFile.h"
#include "shell/StartupRegistration.h"
#include "ui/Texts.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/FullScreenView.h"

namespace hinatamado::testing {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using MainWindowTest = SettingsFileTest;

// The window's own decoding, except that the picture at `held` takes as long
// as the test wants: its decode waits until Release. It never waits on the
// window's thread (the test would hang there), it notes it instead.
class HeldDecoding {
public:
    explicit HeldDecoding(std::string held) : state_(std::make_shared<State>()) { state_->held = std::move(held); }
    ~HeldDecoding() { Release(); }

    PictureDecoding Decoding() const {
        return [state = state_](const std::string& path, QSize target, platform::freedesktop::PictureFit fit,
                                Status& failure) {
            const bool held = path == state->held;
            if (held) {
                std::unique_lock<std::mutex> lock(state->mutex);
                if (std::this_thread::get_id() == state->windowThread) {
                    state->onWindowThread = true;
                } else {
                    ++state->started;
                    state->changed.notify_all();
                    state->changed.wait(lock, [&] { return state->released; });
                }
            }
            QImage picture = WindowDecoding()(path, target, fit, failure);
            if (!held || picture.isNull()) return picture;
            // Handed over in a buffer of its own, so the test learns when the
            // window has let go of it.
            auto* kept = new Kept{picture, state};
            return QImage(kept->picture.bits(), kept->picture.width(), kept->picture.height(),
                          kept->picture.bytesPerLine(), kept->picture.format(),
                          [](void* info) {
                              auto* kept = static_cast<Kept*>(info);
                              {
                                  std::lock_guard<std::mutex> lock(kept->state->mutex);
                                  ++kept->state->discarded;
                              }
                              delete kept;
                          },
                          kept);
        };
    }
    // Whether `decodes` decodes of the held picture have begun, away from
    // the window's thread.
    bool WaitUntilStarted(int decodes = 1) {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::seconds(60),
                                 [&] { return state_->started >= decodes || state_->onWindowThread; });
        return state_->started >= decodes;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    bool OnWindowThread() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->onWindowThread;
    }
    // How many decodes of the held picture have been let go of again.
    int Discarded() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->discarded;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::string held;
        std::thread::id windowThread = std::this_thread::get_id();
        int started = 0;
        bool released = false, onWindowThread = false;
        int discarded = 0;
    };
    struct Kept {
        QImage picture;
        std::shared_ptr<State> state;
    };
    std::shared_ptr<State> state_;
};

std::string MakeColouredPicture(const std::string& path, QColor colour) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

QColor ShownColour(DeskTopBMPWindow& window) { return window.Image1->pixmap().toImage().pixelColor(4, 4); }

struct ControlCase {
    const char* name;
    QRect place;  // pixels, relative to the control's container
    const char* text;
    const char* tooltip;
};

TEST_F(MainWindowTest, LaysOutEveryControlWithItsTextTooltipAndPlace) {
    DeskTopBMPWindow window;
    EXPECT_EQ(window.windowTitle(), Utf8("ひなたまど 壁紙設定"));
    EXPECT_EQ(window.size(), QSize(393, 339));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    const ControlCase cases[] = {
        {"Check2", {16, 8, 193, 17}, "パソコン起動時に壁紙を替える(&L)", ""},
        {"Check3", {16, 27, 193, 17}, "モニターごとに別の画像(&M)", ""},
        {"Frame1", {8, 52, 377, 249}, "壁紙一覧", ""},
        {"Picture2", {8, 16, 273, 39}, "", ""},
        {"Combo1", {8, 16, 241, 20}, "", ""},
        {"Command3", {248, 16, 17, 17}, "...", ""},
        {"List1", {8, 72, 273, 124}, "", ""},
        {"Label3", {8, 200, 273, 41}, "", ""},
        {"Image1", {288, 176, 73, 57}, "", ""},
        {"Picture1", {296, 68, 81, 153}, "", ""},
        {"Command1", {0, 0, 73, 25}, "追加", "アルバムへ追加します"},
        {"Command6", {0, 32, 73, 25}, "削除", "画像ファイルをアルバムから消します"},
        {"Command4", {0, 64, 73, 25}, "クリア", "アルバムの内容をすべて消します"},
        {"Command7", {0, 96, 73, 25}, "詳細設定", "画像の表示時間や曜日を設定します"},
        {"Check1", {0, 128, 81, 20}, "プレビュー", ""},
        {"Command8", {104, 308, 73, 25}, "切り替える", "選択した壁紙に切り替えます"},
        {"Command2", {184, 308, 81, 25}, "ランダム設定", "ランダムに切り替えます"},
        {"Command5", {296, 308, 81, 25}, "終了", "保存しないで終了します"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        // The start-up box's caption grows to the right when the font needs
        // more room than given, within its window.
        QRect place = c.place;
        if (control == window.Check2 || control == window.Check3) place.setWidth(std::max(place.width(), control->sizeHint().width()));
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
        {"Label2", {8, 316}, "Version 4.01", nullptr},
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
    EXPECT_EQ(window.childAt(301, 96), window.Picture1);
    EXPECT_TRUE(window.Command1->isDefault());
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_FALSE(window.Check2->isChecked());
    EXPECT_FALSE(window.Check3->isChecked());
    EXPECT_TRUE(window.Label3->wordWrap());
}

TEST_F(MainWindowTest, KeyboardOrderStartsOnTheAlbumSelector) {
    // A picture in the list: every button takes the focus.
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=" + MakePicture("a.png") + "\n");
    DeskTopBMPWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.Combo1);

    const std::vector<QWidget*> expected = {window.Combo1,   window.Command3, window.List1,    window.Command1,
                                            window.Command6, window.Command4, window.Command7, window.Check1,
                                            window.Command2, window.Command5, window.Command8, window.Check2,
                                            window.Check3};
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
    // The monitors box's access key ticks it.
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(window.Check3->isChecked());
    EXPECT_TRUE(window.behaviour().MonitorsWanted());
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
    // A Windows path is a plain name on Linux, "\\" and all.
    EXPECT_EQ(window.List1->item(0)->text(), QStringLiteral("c:\\a.bmp"));
    EXPECT_EQ(window.List1->item(1)->text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(window.List1->item(2)->text(), QStringLiteral("c:\\x"));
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
    const std::string text = Folder() + "/text.png";
    WriteFileBytes(text, "just text, no picture");
    // A JPEG of no picture at all: libjpeg cannot read it, yet nothing in it is damaged.
    const std::string empty = Folder() + "/empty.jpg";
    WriteFileBytes(empty, "\xff\xd8\xff\xd9");
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + first + "\n2=" + broken + "\n3=" + Folder() +
                  "/missing.png\n4=" + text + "\n5=" + empty + "\n");
    DeskTopBMPWindow window;
    window.show();

    window.List1->setCurrentRow(0);
    WaitForPictures(window);
    const QPixmap shown = window.Image1->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size() / shown.devicePixelRatio(), window.Image1->size());
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(first));

    // A picture that cannot be shown empties the area, which says why in
    // one short line instead: never the previous picture beside its path.
    const std::pair<int, const char*> cases[] = {
        {1, "画像ファイルが\n壊れています"}, {2, "ファイルが\n見つかりません"}, {3, "対応していない\n形式です"},
        {4, "この画像は\n表示できません"}};
    for (const auto& [row, notice] : cases) {
        SCOPED_TRACE(notice);
        window.List1->setCurrentRow(0);
        WaitForPictures(window);
        ASSERT_FALSE(window.Image1->pixmap().isNull());
        window.List1->setCurrentRow(row);
        WaitForPictures(window);
        EXPECT_TRUE(window.Image1->pixmap().isNull());
        EXPECT_EQ(window.Image1->text(), Utf8(notice));
        EXPECT_EQ(window.Label3->text(), QString::fromStdString(window.behaviour().Rows()[static_cast<size_t>(row)].path));
        // The lines are drawn inside the area, not cut off by it.
        const QRect needed = window.Image1->fontMetrics().boundingRect(window.Image1->contentsRect(),
                                                                       Qt::AlignCenter, window.Image1->text());
        EXPECT_TRUE(window.Image1->contentsRect().contains(needed)) << needed.width() << "x" << needed.height();
    }
}

// Each notice shows as its phrases, one whole phrase a line, as drawn: as
// many bands of text as phrases, none cut off at the area's sides, at 100 %
// and wherever the font must be smaller to hold the widest phrase.
TEST_F(MainWindowTest, ThePreviewsNoticesBreakOnlyBetweenPhrases) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n");
    DeskTopBMPWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* notice : {texts::kPreviewMissingFile, texts::kPreviewFormatNotTaken, texts::kPreviewTooLarge,
                               texts::kPreviewUnreadable, texts::kPreviewDamaged}) {
        const QStringList phrases = Utf8(notice).split(QLatin1Char('\n'));
        SCOPED_TRACE(Utf8(notice).toStdString());
        ASSERT_EQ(phrases.size(), 2);
        window.ShowPreviewNotice(notice);
        EXPECT_FALSE(window.Image1->wordWrap());
        EXPECT_LE(window.Image1->font().pointSizeF(), window.font().pointSizeF());
        const QRect room = window.Image1->contentsRect();
        for (const QString& phrase : phrases)
            EXPECT_LE(window.Image1->fontMetrics().horizontalAdvance(phrase), room.width()) << phrase.toStdString();

        const QImage drawn = window.Image1->grab(room).toImage();
        const auto inked = [&](int x, int y) { return qGray(drawn.pixel(x, y)) < 128; };
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < drawn.height(); ++y) {
            bool row = false;
            for (int x = 0; x < drawn.width() && !row; ++x) row = inked(x, y);
            if (row && !inBand) ++bands;
            inBand = row;
        }
        EXPECT_EQ(bands, phrases.size());
        for (int y = 0; y < drawn.height(); ++y) {
            EXPECT_FALSE(inked(0, y)) << "cut off on the left at " << y;
            EXPECT_FALSE(inked(drawn.width() - 1, y)) << "cut off on the right at " << y;
        }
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
    WaitForPictures(window);
    EXPECT_FALSE(window.Image1->pixmap().isNull());
    EXPECT_EQ(window.Image1->pixmap().toImage().pixelColor(4, 4), QColor(10, 200, 30));
    EXPECT_EQ(window.Label3->text(), QString::fromUtf8("/\\x8E\xCA\x90^.png").prepend(QString::fromStdString(Folder())));
}

// A picture that takes long to decode (a progressive JPEG of thousands of
// scans, a huge photo) holds neither the window nor the rows chosen after
// it, and its result, come too late, never replaces what they show.
TEST_F(MainWindowTest, WhileASlowPictureDecodesTheWindowAnswersAndItsLateResultIsDropped) {
    const std::string slow = MakeColouredPicture(Folder() + "/slow.png", QColor(200, 20, 20));
    const std::string quick = MakeColouredPicture(Folder() + "/quick.png", QColor(20, 200, 20));
    const std::string missing = Folder() + "/missing.png";
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + slow + "\n2=" + quick + "\n3=" + missing + "\n");
    HeldDecoding held(slow);
    DeskTopBMPWindow window(nullptr, held.Decoding());
    window.show();
    int quits = 0;
    window.quit = [&] { ++quits; };
    window.List1->setCurrentRow(1);
    WaitForPictures(window);
    ASSERT_EQ(ShownColour(window), QColor(20, 200, 20));

    window.List1->setCurrentRow(0);
    EXPECT_FALSE(held.OnWindowThread());
    ASSERT_TRUE(held.WaitUntilStarted());
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(slow));
    // The event loop goes on: a queued event, a click on another row, 終了.
    bool queued = false;
    QTimer::singleShot(0, &window, [&] { queued = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return queued; }));
    QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {},
                      window.List1->visualItemRect(window.List1->item(2)).center());
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(missing));
    QTest::mouseClick(window.Command5, Qt::LeftButton);
    EXPECT_EQ(quits, 1);

    // The missing newest row says so in the preview: the slow picture never
    // shows.
    held.Release();
    WaitForPictures(window);
    // Nothing waits for the slow decode now; it ends on its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.Discarded() == 1; }, 60000));
    EXPECT_TRUE(window.Image1->pixmap().isNull());
    EXPECT_EQ(window.Image1->text(), Utf8("ファイルが\n見つかりません"));
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(missing));
}

// Closing the window does not wait for a decode nothing can interrupt: the
// decode finishes on its own, its result going nowhere.
TEST_F(MainWindowTest, TheWindowEndsWhileAPictureDecodes) {
    const std::string slow = MakeColouredPicture(Folder() + "/slow.png", QColor(200, 20, 20));
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + slow + "\n");
    HeldDecoding held(slow);
    {
        DeskTopBMPWindow window(nullptr, held.Decoding());
        window.show();
        window.List1->setCurrentRow(0);
        ASSERT_TRUE(held.WaitUntilStarted());
        QTest::mouseClick(window.Image1, Qt::LeftButton);  // the full-screen view decodes it too
        ASSERT_NE(window.findChild<FullScreenView*>(), nullptr);
        // Both under way: a decode that has not begun when the window ends
        // never runs, and so has nothing to discard.
        ASSERT_TRUE(held.WaitUntilStarted(2));
        EXPECT_TRUE(window.close());
    }
    EXPECT_EQ(held.Discarded(), 0);
    held.Release();
    // The preview's decode and the full-screen view's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.Discarded() == 2; }, 60000));
}

// A picture whose header claims absurd sizes is named once its decode has
// refused it, in Japanese: in the preview's place, and in a box over the
// full-screen view.
TEST_F(MainWindowTest, ARefusedPictureIsNamedWhenItsDecodeEnds) {
    QByteArray jpeg;
    {
        QFile file(QString::fromStdString(MakePicture("huge.jpg")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        jpeg = file.readAll();
    }
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    ASSERT_GT(frame, 0);
    jpeg.replace(frame + 5, 4, QByteArray("\x75\x30\x75\x30", 4));  // 30000x30000
    const std::string huge = Folder() + "/huge.jpg";
    WriteFileBytes(huge, jpeg.toStdString());
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + huge + "\n");
    DeskTopBMPWindow window;
    window.show();
    {
        SeenBox seen;
        ModalAnswer answer(PressOnMessageBox(QMessageBox::Ok, &seen));
        window.List1->setCurrentRow(0);
        WaitForPictures(window);
        EXPECT_FALSE(seen.seen);
        EXPECT_TRUE(window.Image1->pixmap().isNull());
        EXPECT_EQ(window.Image1->text(), Utf8("画像が\n大きすぎます"));
    }
    SeenBox seen;
    ModalAnswer answer(PressOnMessageBox(QMessageBox::Ok, &seen));
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    WaitForPictures(window);
    EXPECT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, Utf8("この画像は表示できません。\n") + QString::fromStdString(huge) + Utf8("\n画像が大きすぎます。"));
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
