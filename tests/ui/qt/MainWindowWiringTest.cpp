// Each control of the album manager window reaches its command: the real
// buttons, lists and dialogs driven as a user does, the outcome read where
// the user or the settings file sees it. What the commands do is the
// behaviour tests' part.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include "UiTestSupport.h"
#include "core/SettingsFile.h"
#include "shell/StartupRegistration.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/FullScreenView.h"
#include "ui/qt/GroupEditDialog.h"
#include "ui/qt/PicSetDialog.h"

namespace hinatamado::testing {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

class MainWindowWiringTest : public SettingsFileTest {
protected:
    // Stores the entries under keys counted from 1, in an album that is the selected one of two.
    // An entry may carry its schedule after "<<": {"/p/a.bmp<<12/24,,"} becomes
    // "1=/p/a.bmp<<12/24,,". List rows count from 0, so row 0 is key 1.
    void WriteAlbum(const std::vector<std::string>& entries) {
        std::string text = "[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n";
        for (size_t i = 0; i < entries.size(); ++i) text += std::to_string(i + 1) + "=" + entries[i] + "\n";
        WriteSettings(text);
    }
    std::vector<PictureEntry> Stored() { return ReadAlbum("標準", IniFile); }
    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the list around it. The row must exist.
    static void ClickRow(DeskTopBMPWindow& window, int row) {
        QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {},
                          window.List1->visualItemRect(window.List1->item(row)).center());
    }
};

// Chooses `name` in `folder` of the open-file dialog, or cancels it when
// `name` is empty.
std::function<void(QWidget*)> ChooseInFileDialog(const QString& folder, const QString& name, QWidget* owner) {
    // Captures by value, because the callback runs after this function and its arguments are gone.
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog) {
            ADD_FAILURE() << "expected the open-file dialog, got " << widget->metaObject()->className();
            // A dialog of another kind is closed after the failure is noted, so that its modal
            // loop doesn't hold the test.
            widget->close();
            return;
        }
        EXPECT_EQ(dialog->objectName(), QStringLiteral("FileDlgOpen"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // A dialog without a parent counts as owned by nothing, and so fails against a real window
        // instead of crashing.
        EXPECT_EQ(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr, owner);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // The folder is set before the name, because the bare name is resolved against it.
        dialog->setDirectory(folder);
        // This is the name of the line edit inside Qt's own file dialog. A native dialog has no
        // such child, and the check below then fails.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        // QFileDialog makes accept protected, while QDialog has it public. The call through the
        // base still reaches the file dialog's override, as it is virtual.
        static_cast<QDialog*>(dialog)->accept();
    };
}

// The caller owns the result; Drop deletes what it is given.
QMimeData* FileListOf(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Plays a drag onto the middle of the list: first the enter, then the drop. The drop is sent
// whether or not the enter was accepted, so data the list doesn't want must leave no trace even
// then. Takes ownership of `data`, which can be deleted at the end because sendEvent returns only
// after the event is handled.
void Drop(DeskTopBMPWindow& window, QMimeData* data) {
    QWidget* target = window.List1->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    delete data;
}

TEST_F(MainWindowWiringTest, AddOpensTheFileDialogOverTheWindow) {
    WriteAlbum({"/p/old.bmp"});
    const std::string added = MakePicture("one.png");
    DeskTopBMPWindow window;
    window.show();
    // The empty name cancels the dialog and the second one picks the file. Two rows at the end
    // therefore also show that the cancelled round added nothing.
    for (const QString& name : {QString(), QStringLiteral("one.png")}) {
        SCOPED_TRACE(name.toStdString());
        ModalAnswer answer(ChooseInFileDialog(QString::fromStdString(Folder()), name, &window));
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        EXPECT_TRUE(answer.answered());
    }
    ASSERT_EQ(window.List1->count(), 2);
    EXPECT_EQ(window.List1->item(1)->text(), QStringLiteral("one.png"));
    EXPECT_EQ(Stored(), (std::vector<PictureEntry>{{"/p/old.bmp", ""}, {added, ""}}));
}

TEST_F(MainWindowWiringTest, DroppedFilesBecomeRowsAndDropsWithoutFileListsAreRefused) {
    WriteAlbum({});
    const std::string picture = MakePicture("A.BMP");
    DeskTopBMPWindow window;
    Drop(window, FileListOf({QString::fromStdString(picture)}));
    ASSERT_EQ(window.List1->count(), 1);
    EXPECT_EQ(window.List1->item(0)->text(), QStringLiteral("A.BMP"));
    EXPECT_EQ(Stored(), (std::vector<PictureEntry>{{picture, ""}}));

    auto* text = new QMimeData;
    text->setText(QString::fromStdString(picture));
    // Taken after the first drop has been stored, so the comparison below sees just what the text
    // drop does.
    const std::string before = SettingsText();
    Drop(window, text);
    EXPECT_EQ(window.List1->count(), 1);
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(MainWindowWiringTest, DragOverTheListOffersCopyForFileListsOnly) {
    DeskTopBMPWindow window;
    struct Case {
        bool fileList;
        Qt::DropActions allowed;
        bool accepted;
    } cases[] = {{true, Qt::CopyAction | Qt::MoveAction, true},
                 {true, Qt::CopyAction, true},
                 {true, Qt::MoveAction | Qt::LinkAction, false},
                 {false, Qt::CopyAction, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fileList << " " << int(c.allowed));
        QMimeData data;
        if (c.fileList) data.setUrls({QUrl::fromLocalFile("/p/a.bmp")});
        else data.setText("a.bmp");
        QDragEnterEvent enter(QPoint(5, 5), c.allowed, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.List1->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        // Even when moving is allowed too, the answer has to be copy. A source told "move" may
        // delete its files afterwards.
        if (c.accepted) EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
}

TEST_F(MainWindowWiringTest, AClickedRowIsWhatDeleteAndSwitchActOn) {
    const std::string three = MakePicture("three.bmp");
    WriteAlbum({"/p/one.bmp", "/p/two.jpg<<12/24,,", three});
    DeskTopBMPWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Row 2 is the third entry, the one picture here that exists on disk.
    ClickRow(window, 2);
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(three));
    QTest::mouseClick(window.Command8, Qt::LeftButton);
    // Comparing the whole record also shows that the wallpaper was set exactly once.
    EXPECT_EQ(platform_.recorder.Wallpapers(), std::vector<std::string>{"bitmap " + three});

    ClickRow(window, 1);
    QTest::mouseClick(window.Command6, Qt::LeftButton);
    ASSERT_EQ(window.List1->count(), 2);
    // With row 1 deleted, three.bmp moves up from row 2 to row 1.
    EXPECT_EQ(window.List1->item(1)->text(), QStringLiteral("three.bmp"));
    EXPECT_TRUE(window.List1->selectedItems().isEmpty());
    // The click was on the delete button, yet the keyboard focus has to end up on the list.
    EXPECT_EQ(QApplication::focusWidget(), window.List1);
    // The deleted entry's schedule must go with it and not pass to the picture that takes its
    // place.
    EXPECT_EQ(Stored(), (std::vector<PictureEntry>{{"/p/one.bmp", ""}, {three, ""}}));
}

TEST_F(MainWindowWiringTest, ClearAsksInAYesNoBoxOwnedByTheWindow) {
    WriteAlbum({"/p/one.bmp", "/p/two.jpg"});
    DeskTopBMPWindow window;
    window.show();
    SeenBox seen;
    QWidget* owner = nullptr;
    // The parent is noted before the button is pressed, since the box may be gone once it has been
    // answered.
    ModalAnswer answer([&](QWidget* widget) {
        owner = widget->parentWidget();
        PressOnMessageBox(QMessageBox::Yes, &seen)(widget);
    });
    QTest::mouseClick(window.Command4, Qt::LeftButton);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(seen.title, Utf8("クリア"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(MainWindowWiringTest, RandomChangeSelectsTheAppliedRowInTheList) {
    const std::string applied = MakePicture("eligible.bmp");
    // The first picture is scheduled for 2/30, a day no year has, so the random choice can fall
    // just on row 1 and the test has a fixed outcome.
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/never.bmp<<2/30,,\n2=" + applied + "\n");
    DeskTopBMPWindow window;
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_EQ(platform_.recorder.Wallpapers(), std::vector<std::string>{"bitmap " + applied});
    ASSERT_EQ(window.List1->selectedItems().size(), 1);
    EXPECT_EQ(window.List1->row(window.List1->selectedItems().front()), 1);
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(applied));
    // The preview is decoded away from the click, so the pixmap can be checked only after the
    // wait.
    WaitForPictures(window);
    EXPECT_FALSE(window.Image1->pixmap().isNull());
}

TEST_F(MainWindowWiringTest, TheScheduleDialogOpensFromItsButtonAndADoubleClick) {
    WriteAlbum({"/p/one.bmp<<12/24,,", "/p/two.bmp"});
    DeskTopBMPWindow window;
    window.show();
    // The schedule is stored as date, then hours, each followed by a comma. Ticking the hours and
    // typing 9 and 17 turns "12/24,," into "12/24,9-17,", with the date left as it was.
    ModalAnswer addHours([](QWidget* widget) {
        auto* dialog = qobject_cast<PicSetDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Check1->isChecked());
        EXPECT_EQ(dialog->Text1->text(), QStringLiteral("12"));
        QTest::mouseClick(dialog->Check2, Qt::LeftButton);
        QTest::keyClicks(dialog->Text3, "9");
        QTest::keyClicks(dialog->Text4, "17");
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    QTest::mouseDClick(window.List1->viewport(), Qt::LeftButton, {},
                       window.List1->visualItemRect(window.List1->item(0)).center());
    EXPECT_TRUE(addHours.answered());
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp<<12/24,9-17,");

    // Both boxes are ticked when the dialog opens again, so one click on each unticks them. With
    // neither a date nor hours left, the "<<" part must vanish from the entry altogether.
    ModalAnswer allOff([](QWidget* widget) {
        auto* dialog = qobject_cast<PicSetDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->Check1, Qt::LeftButton);
        QTest::mouseClick(dialog->Check2, Qt::LeftButton);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    // No row is clicked first: the double-click above left row 0 selected, and the button acts on
    // that.
    QTest::mouseClick(window.Command7, Qt::LeftButton);
    EXPECT_TRUE(allOff.answered());
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp");
}

TEST_F(MainWindowWiringTest, ClicksBesideTheRowsKeepTheSelection) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/a.bmp\n2=/p/b.bmp<<,9-17,\n");
    DeskTopBMPWindow window;
    window.show();
    window.List1->setCurrentRow(1);
    // A point 3 pixels above the viewport's lower edge. The check below makes sure that two rows
    // don't reach down to it.
    const QPoint below(5, window.List1->viewport()->height() - 3);
    ASSERT_FALSE(window.List1->indexAt(below).isValid());
    QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(window.List1->item(1)->isSelected());
    const QPoint onRow = window.List1->visualItemRect(window.List1->item(1)).center();
    // In many lists a Ctrl click on a selected row deselects it; here the row has to stay
    // selected.
    QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, Qt::ControlModifier, onRow);
    EXPECT_TRUE(window.List1->item(1)->isSelected());
    EXPECT_EQ(window.behaviour().SelectedRow(), 1);

    // A double-click beside the rows edits the selected picture's schedule.
    ModalAnswer confirm([](QWidget* widget) {
        auto* dialog = qobject_cast<PicSetDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Check2->isChecked());
        // The field already holds 17. Selecting it first lets the typed 18 replace that text
        // instead of being added to it.
        dialog->Text4->selectAll();
        QTest::keyClicks(dialog->Text4, "18");
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    QTest::mouseDClick(window.List1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(confirm.answered());
    // Row 1 is key 2 in the file, and "9-17" has become "9-18" while the empty date stays empty.
    EXPECT_EQ(ReadIni("標準", "2", "", IniFile), "/p/b.bmp<<,9-18,");
}

TEST_F(MainWindowWiringTest, TheAlbumButtonOpensTheEditorAndTheSelectorFollowsIt) {
    WriteSettings("[QOVA]\nGroups=標準,旅行,花\nSelect=2\n[標準]\n1=/p/std.bmp\n");
    DeskTopBMPWindow window;
    window.show();
    ASSERT_EQ(window.Combo1->currentText(), Utf8("花"));
    // Select=2 makes 花 the current album, and row 2 of the editor is that same album. Removing it
    // takes away the one the main window is showing, so the selector has to fall back to index 0
    // and the list has to load the pictures of 標準.
    ModalAnswer removeFlowers([](QWidget* widget) {
        auto* editor = qobject_cast<GroupEditDialog*>(widget);
        ASSERT_NE(editor, nullptr);
        editor->List1->setCurrentRow(2);
        QTest::mouseClick(editor->Command2, Qt::LeftButton);
        QTest::mouseClick(editor->Command1, Qt::LeftButton);
    });
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_TRUE(removeFlowers.answered());
    EXPECT_EQ(window.Combo1->count(), 2);
    EXPECT_EQ(window.Combo1->currentIndex(), 0);
    ASSERT_EQ(window.List1->count(), 1);
    EXPECT_EQ(window.List1->item(0)->text(), QStringLiteral("std.bmp"));
}

TEST_F(MainWindowWiringTest, AnEmptyListGreysApplyAndRandomOutOfTheKeyboardOrder) {
    WriteAlbum({});
    DeskTopBMPWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A callable rather than a stored value, because the state is read again after the list has
    // been filled and cleared.
    const auto greyed = [&] { return !window.Command8->isEnabled() && !window.Command2->isEnabled(); };
    EXPECT_TRUE(greyed());
    window.Command4->setFocus();
    // Two Tabs lead from Command4 over Command7 to Check1. The third would stop at Command2 if
    // that were enabled, but goes on to Command5.
    QTest::keyClick(window.Command4, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.Check1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.Command5);  // past ランダム設定

    // Hands the file straight to the behaviour, as the drag events have a test of their own. The
    // buttons must come back as soon as there is a row, and go grey again once the list is
    // cleared.
    window.behaviour().FilesDropped({MakePicture("a.png")});
    EXPECT_TRUE(window.Command8->isEnabled());
    EXPECT_TRUE(window.Command2->isEnabled());
    SeenBox seen;
    ModalAnswer yes(PressOnMessageBox(QMessageBox::Yes, &seen));
    QTest::mouseClick(window.Command4, Qt::LeftButton);
    ASSERT_TRUE(yes.answered());
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_TRUE(greyed());
}

TEST_F(MainWindowWiringTest, EndQuitsAtOnceWhileClosingStoresTheSwitches) {
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n");
    const std::string entry = StartupShortcutPath();
    // With an empty path the checks below that no entry exists would pass without showing
    // anything.
    ASSERT_FALSE(entry.empty());
    // Starting without an entry means that one found at the end was put there by closing the
    // second window.
    QFile::remove(QString::fromStdString(entry));
    const auto chooseAndTick = [](DeskTopBMPWindow& window) {
        window.Combo1->setCurrentIndex(1);
        // Qt emits activated when the user picks an entry, not when code sets the index, so the
        // signal is sent by hand.
        emit window.Combo1->activated(1);
        QTest::mouseClick(window.Check2, Qt::LeftButton);
        QTest::mouseClick(window.Check3, Qt::LeftButton);
    };
    {
        DeskTopBMPWindow window;
        window.show();
        int quits = 0;
        // Replaces the window's way of ending the program with a counter, so the test carries on
        // and can see that 終了 asked exactly once.
        window.quit = [&] { ++quits; };
        chooseAndTick(window);
        QTest::mouseClick(window.Command5, Qt::LeftButton);
        EXPECT_EQ(quits, 1);
        // The selector stands on index 1 by now, yet the file still has the 0 it began with.
        EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "0");
        // The close the event loop still hands out after 終了 stores nothing.
        EXPECT_TRUE(window.close());
        EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "0");
        EXPECT_EQ(ReadIni("QOVA", "Monitors", "", IniFile), "");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(entry)));
    }
    // A second window goes through the same choices but is closed without 終了. This time the album
    // index, the monitors switch and the start-up entry all have to be stored.
    DeskTopBMPWindow window;
    window.show();
    chooseAndTick(window);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "1");
    EXPECT_EQ(ReadIni("QOVA", "Monitors", "", IniFile), "1");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(entry)));
    // Esc does not close the window.
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowWiringTest, AClosingWindowWhoseTimedChangeCannotBeScheduledSaysWhyOnce) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n");
    // Set before the window is closed, as that is when the timed change gets scheduled. Ticking
    // Check2 below is what makes the window want one.
    platform_.timedRuns.scheduleFails = true;
    platform_.timedRuns.scheduleFailureKind = FailureKind::NoScheduler;
    DeskTopBMPWindow window;
    window.show();
    QTest::mouseClick(window.Check2, Qt::LeftButton);
    int boxes = 0;
    SeenBox seen;
    QWidget* owner = nullptr;
    ModalAnswer answer([&](QWidget* widget) {
        // Counts each box that is answered, so a second message about the same failure would show
        // up as 2.
        ++boxes;
        owner = widget->parentWidget();
        PressOnMessageBox(QMessageBox::Ok, &seen)(widget);
    });
    // The failure is reported but doesn't keep the window open: close still has to succeed.
    EXPECT_TRUE(window.close());
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(seen.title, Utf8("ひなたまど"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_TRUE(seen.text.contains(Utf8("systemd のユーザーマネージャーが応答しません"))) << seen.text.toStdString();
}

TEST_F(MainWindowWiringTest, PreviewClickOpensTheFullScreenViewUntilClicked) {
    const std::string picture = MakePicture("view.png", 320, 200);
    WriteAlbum({picture, "/p/missing.png"});
    platform_.recorder.log.backgroundColour = "#123456";
    DeskTopBMPWindow window;
    window.show();
    struct Case {
        int row;
        QSize picture;
    } cases[] = {{0, {320, 200}}, {-1, {}}};  // no row selected: the colour alone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.row < 0) window.List1->clearSelection();
        else window.List1->setCurrentRow(c.row);
        QTest::mouseClick(window.Image1, Qt::LeftButton);
        FullScreenView* view = window.findChild<FullScreenView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(view->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);  // covers the screen, panels too
        EXPECT_EQ(view->geometry(), QGuiApplication::primaryScreen()->geometry());
        EXPECT_EQ(view->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        // The view is already open while its picture is being decoded, so its window properties
        // are checked first and the picture after the wait.
        WaitForPictures(window);
        EXPECT_EQ(view->picture().isNull(), c.picture.isEmpty());
        // The view keeps the picture at its own 320x200 and doesn't hand out one enlarged to the
        // screen.
        if (!c.picture.isEmpty()) EXPECT_EQ(view->picture().size(), c.picture);

        // The guarded pointer turns null when the view is destroyed, which tells a deleted view
        // from one that is merely hidden.
        QPointer<FullScreenView> watch(view);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 100));
        // A widget released with deleteLater goes away only when its deferred delete event is
        // delivered. Sending it here makes that happen at once, and keeps the next round's
        // findChild from meeting the old view.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watch.isNull());
    }

    // A file that is not there is said so, in a box owned by the window,
    // instead of a screen of colour.
    window.List1->setCurrentRow(1);
    SeenBox seen;
    ModalAnswer answer(PressOnMessageBox(QMessageBox::Ok, &seen));
    // There is no wait for a decode after this click: the missing file has to be noticed, and the
    // box answered, while the click is being handled.
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    EXPECT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, QString::fromUtf8("この画像は表示できません。\n/p/missing.png\n画像ファイルが見つかりません。"));
    EXPECT_EQ(window.findChild<FullScreenView*>(), nullptr);
}

}  // namespace
}  // namespace hinatamado::testing
