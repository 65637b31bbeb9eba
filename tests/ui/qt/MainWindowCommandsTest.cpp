// The commands of the album manager window, driven through its real buttons,
// lists and dialogs; results are read back from the settings file on disk.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "UiTestSupport.h"
#include "core/SettingsFile.h"
#include "shell/StartupRegistration.h"
#include "ui/qt/DeskTopBMP.h"
#include "ui/qt/GroupEdit.h"
#include "ui/qt/PicSet.h"
#include "ui/qt/View.h"

namespace hinatamado::testing {
namespace {

// Operates the album manager window as a user would and compares its rows, its labels and the
// settings file after each command. A test writes the file where it needs known albums, builds a
// DeskTopBMP, then clicks, drops files or double-clicks. Commands that open a dialog hold up the
// click until the dialog closes, so a ModalAnswer with the planned reply exists before the click.
// Wallpaper changes go to the recording platform, whose call list shows what would have been
// applied. Stored values are read from disk, not from the window.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// WriteAlbum has to run before the window is built, so that the window starts with those rows. It
// makes 標準 the selected album and leaves 旅行 without a section unless the caller adds one.
class MainWindowCommandsTest : public SettingsFileTest {
protected:
    // An album "標準" holding `paths` (with optional "<<schedule").
    void WriteAlbum(const std::vector<std::string>& entries, const std::string& more = "") {
        // Keys count up from 1 without a gap, because reading an album stops at the first missing
        // key. Two entries give 1= and 2=. The text in more follows directly, so it continues the
        // 標準 section unless it begins with a header of its own.
        std::string text = "[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n";
        for (size_t i = 0; i < entries.size(); ++i) text += std::to_string(i + 1) + "=" + entries[i] + "\n";
        WriteSettings(text + more);
    }
    std::vector<PictureEntry> Stored(const std::string& album = "標準") { return ReadAlbum(album, IniFile); }

    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list. The row must be scrolled into view.
    static void ClickRow(DeskTopBMP& window, int row) {
        QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {},
                          window.List1->visualItemRect(window.List1->item(row)).center());
    }
};

// Chooses `names` in the folder `folder` of the open-file dialog, or cancels
// it when `names` is empty.
std::function<void(QWidget*)> ChooseInFileDialog(const QString& folder, const QStringList& names, QWidget* owner) {
    // Captured by copy: the function runs later, when the dialog is open and the arguments are
    // gone.
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog) {
            ADD_FAILURE() << "expected the open-file dialog, got " << widget->metaObject()->className();
            // Ends the wrong dialog, so the command that opened it can return and the test can
            // report the failure.
            widget->close();
            return;
        }
        EXPECT_EQ(dialog->objectName(), QStringLiteral("FileDlgOpen"));
        // The dialog's parent may be a widget inside the window, so the parent's top-level window
        // is compared with the owner.
        EXPECT_EQ(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr, owner);
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        // The folder is set first, because the names typed below carry no path and are looked up
        // in it.
        dialog->setDirectory(folder);
        QStringList quoted;
        // Several names are each put in quotes and joined by a space, as in "b.jpg" "a.bmp"; a
        // single name is entered bare.
        for (const QString& name : names) quoted.append(names.size() == 1 ? name : QLatin1Char('"') + name + QLatin1Char('"'));
        // This is the name of the edit field inside Qt's own file dialog. A native system dialog
        // has no such child.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(quoted.join(QLatin1Char(' ')));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // cast gives access and the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    };
}

TEST_F(MainWindowCommandsTest, AddAppendsTheChosenFilesInOrderAndStoresThem) {
    struct Case {
        QStringList names;
    } cases[] = {{{"one.png"}}, {{"b.jpg", "a.bmp", "c.png"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(' ').toStdString());
        WriteAlbum({"/p/old.bmp"});
        std::vector<PictureEntry> expected = {{"/p/old.bmp", ""}};
        // The files have to exist to be chosen. They are expected in the order they were named,
        // which in the second case is not alphabetical.
        for (const QString& name : c.names) expected.push_back({MakePicture(name.toStdString()), ""});
        DeskTopBMP window;
        window.show();
        ModalAnswer answer(ChooseInFileDialog(QString::fromStdString(Folder()), c.names, &window));
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(window.Rows(), expected);
        EXPECT_EQ(window.List1->count(), static_cast<int>(expected.size()));
        // The list shows the bare file name, while Rows() holds the full path. Row 0 is the old
        // picture, so the first new one is row 1.
        EXPECT_EQ(window.List1->item(1)->text(), c.names.front());
        EXPECT_EQ(Stored(), expected);
    }
}

TEST_F(MainWindowCommandsTest, CancellingTheAddDialogChangesNothing) {
    // The second album has a gap at key 2. The whole file is compared afterwards, so a rewrite of
    // either album that lost something would show.
    WriteAlbum({"/p/old.bmp"}, "[旅行]\n1=/p/gap.bmp\n3=/p/after-gap.bmp\n");
    const std::string before = SettingsText();
    DeskTopBMP window;
    window.show();
    ModalAnswer answer(ChooseInFileDialog(QString(), {}, &window));
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(window.List1->count(), 1);
    EXPECT_EQ(SettingsText(), before);
}

// The caller owns the result; passing it to Drop hands it over.
QMimeData* FileListOf(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Takes ownership of data, which must come from new and must not be used afterwards. The enter
// event goes first, as in a real drag, where the target accepts the drag before the drop. Both
// events keep just the pointer, so data is deleted after the second one.
void Drop(DeskTopBMP& window, QMimeData* data) {
    QWidget* target = window.List1->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    delete data;
}

TEST_F(MainWindowCommandsTest, DropAddsOnlyExistingPictureFilesOfTheThreeExtensions) {
    WriteAlbum({});
    const std::string bitmap = MakePicture("A.BMP");
    const std::string mixedCase = MakePicture("x.Png");
    // A folder whose name ends like a picture: the extension alone must not be enough.
    QDir(QString::fromStdString(Folder())).mkdir("folder.bmp");
    // Two of the seven entries qualify, A.BMP and x.Png, so letter case does not count. The
    // folder, the gif, the jpeg, the dot file and the missing file are left out, and the two keep
    // the order of the drop.
    const QStringList dropped = {QString::fromStdString(bitmap),
                                 QString::fromStdString(Folder() + "/folder.bmp"),
                                 QString::fromStdString(MakePicture("b.gif")),
                                 QString::fromStdString(MakePicture("c.jpeg")),
                                 QString::fromStdString(MakePicture(".hidden.png")),
                                 QString::fromStdString(Folder() + "/missing.png"),
                                 QString::fromStdString(mixedCase)};
    DeskTopBMP window;
    Drop(window, FileListOf(dropped));
    const std::vector<PictureEntry> expected = {{bitmap, ""}, {mixedCase, ""}};
    EXPECT_EQ(window.Rows(), expected);
    EXPECT_EQ(window.List1->item(0)->text(), QStringLiteral("A.BMP"));
    EXPECT_EQ(Stored(), expected);
}

TEST_F(MainWindowCommandsTest, DropStoresTheAlbumEvenWhenNothingIsAdded) {
    // Keys after a gap are not part of the album; a store drops them.
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/a.bmp\n2=/p/b.bmp\n4=/p/d.bmp\n");
    DeskTopBMP window;
    Drop(window, FileListOf({QString::fromStdString(MakePicture("only.gif"))}));
    // "@" is the default given for an absent key, so getting it back means that key 4 is gone.
    EXPECT_EQ(ReadIni("標準", "4", "@", IniFile), "@");
    EXPECT_EQ(ReadIni("標準", "2", "@", IniFile), "/p/b.bmp");
}

TEST_F(MainWindowCommandsTest, DropWithoutFileListStoresNothing) {
    // Key 3 stands after a gap, and a store would drop it. An unchanged file therefore proves that
    // nothing was stored.
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/a.bmp\n3=/p/after-gap.bmp\n");
    const std::string before = SettingsText();
    DeskTopBMP window;
    auto* data = new QMimeData;
    // The text is the path of an existing bitmap, so it is refused for being plain text and not
    // for what it names.
    data->setText(QString::fromStdString(MakePicture("a.bmp")));
    Drop(window, data);
    EXPECT_EQ(window.List1->count(), 1);
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(MainWindowCommandsTest, DragOverTheListOffersCopyForFileListsOnly) {
    DeskTopBMP window;
    // The third case is a list of files whose source does not allow copying; it is refused
    // although the data itself would do.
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
        // It can live on the stack here, because just an enter event is sent and Drop, which
        // deletes its data, is not used.
        QMimeData data;
        if (c.fileList) data.setUrls({QUrl::fromLocalFile("/p/a.bmp")});
        else data.setText("a.bmp");
        QDragEnterEvent enter(QPoint(5, 5), c.allowed, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.List1->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        // Copy is chosen even where a move is allowed too, so the source has no reason to remove
        // the files.
        if (c.accepted) EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
}

TEST_F(MainWindowCommandsTest, DeleteRemovesTheSelectedRowAndStoresTheRest) {
    WriteAlbum({"/p/one.bmp", "/p/two.jpg<<12/24,,", "/p/three.png<<,9-17,"});
    DeskTopBMP window;
    window.show();
    window.activateWindow();
    // The focus check further down needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ClickRow(window, 1);
    ASSERT_EQ(window.Label3->text(), QStringLiteral("/p/two.jpg"));
    QTest::mouseClick(window.Command6, Qt::LeftButton);

    // The third picture moves up to row 1 and takes its schedule with it. On disk it changes from
    // key 3 to key 2, and key 3 disappears.
    const std::vector<PictureEntry> expected = {{"/p/one.bmp", ""}, {"/p/three.png", ",9-17,"}};
    EXPECT_EQ(window.Rows(), expected);
    ASSERT_EQ(window.List1->count(), 2);
    EXPECT_EQ(window.List1->item(1)->text(), QStringLiteral("three.png"));
    EXPECT_EQ(window.SelectedRow(), -1);
    EXPECT_EQ(window.Label3->text(), QStringLiteral("/p/two.jpg"));  // still the deleted picture
    EXPECT_EQ(QApplication::focusWidget(), window.List1);
    EXPECT_EQ(ReadIni("標準", "1", "@", IniFile), "/p/one.bmp");
    EXPECT_EQ(ReadIni("標準", "2", "@", IniFile), "/p/three.png<<,9-17,");
    EXPECT_EQ(ReadIni("標準", "3", "@", IniFile), "@");

    // Without a selection nothing goes, and the album is stored as it is.
    QTest::mouseClick(window.Command6, Qt::LeftButton);
    EXPECT_EQ(Stored(), expected);
}

TEST_F(MainWindowCommandsTest, ClearAsksFirstAndYesRemovesTheAlbumSection) {
    struct Case {
        QMessageBox::StandardButton answer;
        size_t rowsAfter;
    } cases[] = {{QMessageBox::No, 2}, {QMessageBox::Yes, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == QMessageBox::Yes ? "Yes" : "No");
        // Both answers start from the same two pictures.
        WriteAlbum({"/p/one.bmp", "/p/two.jpg"});
        const std::string before = SettingsText();
        DeskTopBMP window;
        window.show();
        // Declared before the answer that fills it through a pointer, so it outlives that answer.
        SeenBox seen;
        ModalAnswer answer(PressOnMessageBox(c.answer, &seen));
        QTest::mouseClick(window.Command4, Qt::LeftButton);
        ASSERT_TRUE(answer.answered());
        // Just the beginning and the end of the message are compared; the part between them is not
        // checked.
        EXPECT_TRUE(seen.text.startsWith(Utf8("一覧がすべて消されてしまいます。")));
        EXPECT_TRUE(seen.text.endsWith(Utf8("よろしいですか？")));
        EXPECT_EQ(seen.title, Utf8("クリア"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        // With Yes as the default button, pressing Enter clears the album.
        EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
        EXPECT_EQ(window.Rows().size(), c.rowsAfter);
        if (c.rowsAfter == 0) {
            // The header itself has to be gone, not just its keys. The album's name stays in
            // Groups, so the album remains and is empty.
            EXPECT_EQ(SettingsText().find(Utf8("[標準]").toStdString()), std::string::npos);
            EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準,旅行");
        } else {
            EXPECT_EQ(SettingsText(), before);
        }
    }
}

TEST_F(MainWindowCommandsTest, SwitchAppliesTheSelectedPictureByItsExtension) {
    WriteAlbum({"/p/one.bmp", "/p/two.Png", "/p/notes.txt"});
    DeskTopBMP window;
    // A reference to the recorder's own list, so later calls show up in it without being fetched
    // again.
    auto& calls = platform_.recorder().calls;
    QTest::mouseClick(window.Command8, Qt::LeftButton);  // nothing selected
    EXPECT_TRUE(calls.empty());
    // A bmp goes out as a bitmap call and a Png as a wallpaper call, whatever the case of the
    // letters; a txt file causes no call at all.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"bitmap /p/one.bmp"}}, {1, {"wallpaper /p/two.Png"}}, {2, {}}};
    for (const auto& [row, expected] : cases) {
        SCOPED_TRACE(row);
        // The list keeps growing, so it is emptied to hold the calls of this row alone.
        calls.clear();
        window.List1->setCurrentRow(row);
        QTest::mouseClick(window.Command8, Qt::LeftButton);
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(MainWindowCommandsTest, RandomChangeSelectsTheRowOfTheAppliedPicture) {
    // The first picture is never eligible (30 February), so the applied
    // picture's row (1) differs from its place among the eligible ones (0).
    const std::string applied = MakePicture("eligible.bmp");
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n1=/p/never.bmp<<2/30,,\n2=" + applied + "\n");
    DeskTopBMP window;
    window.Combo1->setCurrentIndex(0);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    // Just one picture is eligible, so the random choice has a certain outcome.
    EXPECT_EQ(platform_.recorder().calls, std::vector<std::string>{"bitmap " + applied});
    EXPECT_EQ(window.SelectedRow(), 1);
    EXPECT_EQ(window.Label3->text(), QString::fromStdString(applied));
    EXPECT_FALSE(window.Image1->pixmap().isNull());
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "0");
}

TEST_F(MainWindowCommandsTest, RandomChangeWithNothingEligibleSelectsNoRow) {
    // The first album has a picture without a schedule, which could be applied at once. An empty
    // call list therefore shows that the second album was used.
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n1=/p/a.bmp\n[旅行]\n1=/p/never.bmp<<2/30,,\n");
    DeskTopBMP window;
    // The change uses the album selected in the window, stored first.
    window.Combo1->setCurrentIndex(1);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    EXPECT_TRUE(platform_.recorder().calls.empty());
    EXPECT_EQ(window.SelectedRow(), -1);
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "1");
}

TEST_F(MainWindowCommandsTest, ScheduleCommandStoresWhatTheDialogReturns) {
    WriteAlbum({"/p/one.bmp<<12/24,,", "/p/two.bmp"});
    DeskTopBMP window;
    window.show();

    // Double-click on the first row: the dialog shows its schedule; the
    // hours part is added.
    ModalAnswer addHours([](QWidget* widget) {
        auto* dialog = qobject_cast<PicSet*>(widget);
        ASSERT_NE(dialog, nullptr);
        // The stored 12/24,, has its first part filled, so Check1 is on and Text1 holds the 12.
        EXPECT_TRUE(dialog->Check1->isChecked());
        EXPECT_EQ(dialog->Text1->text(), QStringLiteral("12"));
        // The click turns the hours part on, since it was empty in the stored schedule.
        QTest::mouseClick(dialog->Check2, Qt::LeftButton);
        dialog->Text3->setText("9");
        dialog->Text4->setText("17");
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    const QRect firstRow = window.List1->visualItemRect(window.List1->item(0));
    QTest::mouseDClick(window.List1->viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_TRUE(addHours.answered());
    // The schedule has three parts divided by commas. The first is kept, the hours 9-17 are put in
    // the second, and the third stays empty.
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp<<12/24,9-17,");

    // Cancelled: unchanged. Confirmed with every part off: no schedule.
    ModalAnswer cancel([](QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); });
    // Row 0 is still selected from the double-click, so the button opens the dialog for the same
    // picture.
    QTest::mouseClick(window.Command7, Qt::LeftButton);
    EXPECT_TRUE(cancel.answered());
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp<<12/24,9-17,");

    ModalAnswer allOff([](QWidget* widget) {
        auto* dialog = qobject_cast<PicSet*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->Check1->setChecked(false);
        dialog->Check2->setChecked(false);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    QTest::mouseClick(window.Command7, Qt::LeftButton);
    EXPECT_TRUE(allOff.answered());
    // With no part left the entry is the bare path, without the << that would introduce a
    // schedule.
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp");
    EXPECT_EQ(window.Rows()[0].schedule, "");
}

TEST_F(MainWindowCommandsTest, ScheduleCommandWithoutSelectionChangesNoRow) {
    WriteAlbum({"/p/one.bmp<<12/24,,"});
    DeskTopBMP window;
    window.show();
    ModalAnswer answer([](QWidget* widget) {
        auto* dialog = qobject_cast<PicSet*>(widget);
        ASSERT_NE(dialog, nullptr);
        // With no row selected the dialog starts without the date part, although the album's one
        // picture has a date.
        EXPECT_FALSE(dialog->Check1->isChecked());
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    QTest::mouseClick(window.Command7, Qt::LeftButton);
    EXPECT_TRUE(answer.answered());
    // The dialog was confirmed, yet the picture keeps its schedule, because there was no row to
    // give the result to.
    EXPECT_EQ(Stored(), (std::vector<PictureEntry>{{"/p/one.bmp", "12/24,,"}}));
}

TEST_F(MainWindowCommandsTest, AlbumEditorRefillsTheSelectorAndKeepsItConsistent) {
    WriteSettings("[QOVA]\nGroups=標準,旅行,花\nSelect=2\n[標準]\n1=/p/std.bmp\n[花]\n1=/p/flower.bmp\n");
    DeskTopBMP window;
    window.show();
    ASSERT_EQ(window.Combo1->currentText(), Utf8("花"));

    // Removing the stored album: the first album is then selected and loaded.
    ModalAnswer removeFlowers([](QWidget* widget) {
        auto* editor = qobject_cast<GroupEdit*>(widget);
        ASSERT_NE(editor, nullptr);
        // Row 2 is 花, the album the window has selected. Command2 removes it from the editor's
        // list and Command1 closes the editor and stores the list.
        editor->List1->setCurrentRow(2);
        QTest::mouseClick(editor->Command2, Qt::LeftButton);
        QTest::mouseClick(editor->Command1, Qt::LeftButton);
    });
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_TRUE(removeFlowers.answered());
    EXPECT_EQ(window.Combo1->count(), 2);
    // The stored index 2 points past the two albums that are left, so the selector falls back to
    // 0.
    EXPECT_EQ(window.Combo1->currentIndex(), 0);
    EXPECT_EQ(window.Rows(), (std::vector<PictureEntry>{{"/p/std.bmp", ""}}));
    EXPECT_EQ(ReadIni("花", "1", "", IniFile), "/p/flower.bmp");  // the section stays

    // The close box stores nothing; the stored selection is applied again.
    WriteSelectedIndex(1, IniFile);
    ModalAnswer closeBox([](QWidget* widget) {
        auto* editor = qobject_cast<GroupEdit*>(widget);
        ASSERT_NE(editor, nullptr);
        // Added to the list on screen, then discarded with it: Groups must not contain it
        // afterwards.
        editor->List1->addItem("extra");
        editor->close();
    });
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_TRUE(closeBox.answered());
    EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準,旅行");
    EXPECT_EQ(window.Combo1->currentText(), Utf8("旅行"));
    EXPECT_TRUE(window.Rows().empty());
}

TEST_F(MainWindowCommandsTest, APictureTheSettingsFileCannotHoldIsLeftOutAndNamed) {
    WriteAlbum({});
    const std::string good = MakePicture("good.png");
    // << divides a path from its schedule. Stored as it is, this name would be read back as a path
    // ending in a with the schedule b.png.
    const std::string cut = MakePicture("a<<b.png");
    SeenBox seen;
    ModalAnswer answer(PressOnMessageBox(QMessageBox::Ok, &seen));
    DeskTopBMP window;
    window.show();
    Drop(window, FileListOf({QString::fromStdString(cut), QString::fromStdString(good)}));
    ASSERT_TRUE(answer.answered());
    EXPECT_NE(seen.text.indexOf(QStringLiteral("a<<b.png")), -1);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    const std::vector<PictureEntry> expected = {{good, ""}};
    EXPECT_EQ(window.Rows(), expected);
    EXPECT_EQ(Stored(), expected);  // the album still stores
}

TEST_F(MainWindowCommandsTest, AStoredSelectionOfNoAlbumGivesTheFirstAlbumAfterTheEditor) {
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=-1\n[標準]\n1=/p/std.bmp\n");
    DeskTopBMP window;
    window.show();
    // The index -1 is taken as no album, so the selector starts empty and not at the first entry.
    ASSERT_EQ(window.Combo1->currentIndex(), -1);
    // Esc stores the unchanged album list. The selector is filled again all the same, and this
    // time it settles on the first album.
    ModalAnswer close([](QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); });
    QTest::mouseClick(window.Command3, Qt::LeftButton);
    EXPECT_TRUE(close.answered());
    EXPECT_EQ(window.Combo1->currentIndex(), 0);
    EXPECT_EQ(window.Rows(), (std::vector<PictureEntry>{{"/p/std.bmp", ""}}));
}

TEST_F(MainWindowCommandsTest, ClicksBesideTheRowsKeepTheSelection) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/a.bmp\n2=/p/b.bmp<<,9-17,\n");
    DeskTopBMP window;
    window.show();
    window.List1->setCurrentRow(1);
    // A point three pixels above the bottom edge; the assertion confirms that the two rows do not
    // reach down to it.
    const QPoint below(5, window.List1->viewport()->height() - 3);
    ASSERT_FALSE(window.List1->indexAt(below).isValid());
    QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(window.List1->currentRow(), 1);
    EXPECT_TRUE(window.List1->item(1)->isSelected());
    const QPoint onRow = window.List1->visualItemRect(window.List1->item(1)).center();
    // In an ordinary Qt list a click with Control can deselect the selected row. Here the row has
    // to stay selected.
    QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, Qt::ControlModifier, onRow);
    EXPECT_TRUE(window.List1->item(1)->isSelected());

    // A double-click beside the rows edits the selected picture's schedule.
    ModalAnswer confirm([](QWidget* widget) {
        auto* dialog = qobject_cast<PicSet*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Check2->isChecked());
        dialog->Text4->setText("18");
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    // The point is the empty one below the rows, so the dialog can have got its schedule just from
    // the selection.
    QTest::mouseDClick(window.List1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(confirm.answered());
    EXPECT_EQ(ReadIni("標準", "2", "", IniFile), "/p/b.bmp<<,9-18,");
}

TEST_F(MainWindowCommandsTest, StoringCommandsWriteNothingWhileNoAlbumIsSelected) {
    // There is one album, so index 5 matches none and the selector shows nothing.
    WriteSettings("[QOVA]\nGroups=標準\nSelect=5\n[標準]\n1=/p/a.bmp\n");
    const std::string before = SettingsText();
    DeskTopBMP window;
    ASSERT_EQ(window.Combo1->currentIndex(), -1);
    Drop(window, FileListOf({QString::fromStdString(MakePicture("new.bmp"))}));
    EXPECT_EQ(window.List1->count(), 1);
    QTest::mouseClick(window.Command6, Qt::LeftButton);
    EXPECT_EQ(SettingsText(), before);
    // A store without an album name would write a section with an empty name, and this looks for
    // its header.
    EXPECT_EQ(SettingsText().find("[]"), std::string::npos);
}

TEST_F(MainWindowCommandsTest, FailedStoreIsShownAndTheRowsStay) {
    // An album named like the general section cannot be stored.
    WriteSettings("[QOVA]\nGroups=標準,qova\nSelect=1\n");
    DeskTopBMP window;
    window.show();
    // The name differs from QOVA in letter case alone, and the store is refused even so.
    ASSERT_EQ(window.Combo1->currentText(), QStringLiteral("qova"));
    // Taken after the window is up, so the comparison covers the effect of the drop and not that
    // of opening the window.
    const std::string before = SettingsText();
    SeenBox seen;
    ModalAnswer answer(PressOnMessageBox(QMessageBox::Ok, &seen));
    Drop(window, FileListOf({QString::fromStdString(MakePicture("new.bmp"))}));
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(seen.title, Utf8("ひなたまど"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    // The picture stays in the list although it was not stored, so the user does not lose the row.
    EXPECT_EQ(window.List1->count(), 1);
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(MainWindowCommandsTest, EndStoresNothingWhileClosingStoresTheState) {
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n");
    const std::string entry = StartupShortcutPath();
    ASSERT_FALSE(entry.empty()) << "no autostart entry path";
    // The test starts without an entry, so one found later was made by closing the window.
    QFile::remove(QString::fromStdString(entry));
    {
        DeskTopBMP window;
        window.show();
        int quits = 0;
        // quit is replaced by a counter, so pressing Command5 does not end the test program and
        // the calls can be counted.
        window.quit = [&] { ++quits; };
        window.Combo1->setCurrentIndex(1);
        window.Check2->setChecked(true);
        QTest::mouseClick(window.Command5, Qt::LeftButton);
        EXPECT_EQ(quits, 1);
        // The selector already stands at 1 and Check2 is on, but neither has reached the disk.
        EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "0");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(entry)));

        // The close request stores the selection and creates the entry.
        EXPECT_TRUE(window.close());
        EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "1");
        EXPECT_TRUE(QFile::exists(QString::fromStdString(entry)));
    }
    {
        DeskTopBMP window;
        window.show();
        // The box starts checked because the first window left its entry behind. Closing with the
        // box off removes that entry.
        EXPECT_TRUE(window.Check2->isChecked());
        window.Check2->setChecked(false);
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(entry)));
    }
}

TEST_F(MainWindowCommandsTest, PreviewClickOpensTheFullScreenViewUntilClicked) {
    const std::string picture = MakePicture("view.png", 320, 200);
    WriteAlbum({picture, "/p/missing.png"});
    DeskTopBMP window;
    window.show();
    // A readable picture, a file that is missing, and no selection. The view opens in all three
    // cases; the last two give it no picture.
    struct Case {
        int row;
        QSize picture;
    } cases[] = {{0, {320, 200}}, {1, {}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.row >= 0) window.List1->setCurrentRow(c.row);
        else window.List1->clearSelection();
        QTest::mouseClick(window.Image1, Qt::LeftButton);
        View* view = window.findChild<View*>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
        // Qt::Tool is made of several bits that other window types share, so the type is masked
        // out and compared as a whole.
        EXPECT_EQ(view->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);  // covers the screen, panels too
        EXPECT_EQ(view->geometry(), QGuiApplication::primaryScreen()->geometry());
        EXPECT_EQ(view->palette().color(QPalette::Window), View::DesktopColour());
        EXPECT_EQ(view->picture().isNull(), c.picture.isEmpty());
        // The view holds the picture in its own size, 320 by 200, not scaled to the screen.
        if (!c.picture.isEmpty()) EXPECT_EQ(view->picture().size(), c.picture);
        EXPECT_FALSE(window.isActiveWindow() && QApplication::activeModalWidget());  // not modal

        QPointer<View> watch(view);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 100));
        // Delivers the pending deletion now, so that the pointer below turns null and the next
        // round finds its own view.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watch.isNull());
    }
}

}  // namespace
}  // namespace hinatamado::testing
