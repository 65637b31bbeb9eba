// The Qt dialog layer with real widgets on the offscreen platform: each test
// answers the dialog it opens the way a user would, from a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "tests/support/FileBytes.h"
#include "platform/NativeFacilities.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "shell/FileDlg.h"

namespace hinatamado {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::TemporaryFolder;
using testing::WriteFileBytes;

// Runs `answer` on the next application-modal widget once it shows.
class ModalAnswer {
public:
    // The dialogs block in their own event loop, so build this object before the call that opens
    // one; the timer then fires inside that loop while the call is still waiting. One object
    // answers one dialog.
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Stopped before the answer runs, because an answer may process events itself, as
                // TypeInto does; a running timer would then fire again and answer the same dialog
                // twice.
                timer_.stop();
                answer_(modal);
            }
        });
        timer_.start(5);
    }

private:
    std::function<void(QWidget*)> answer_;
    // Declared after answer_ and so destroyed before it, which ends the timeouts while the
    // function they call still exists.
    QTimer timer_;
};

QFileDialog* AsFileDialog(QWidget* modal, const char* objectName) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr);
    if (dialog) EXPECT_EQ(dialog->objectName(), objectName);
    return dialog;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The folder's rows come from the file system model's own thread, and once
// they are in, the dialog selects the file it was opened with, over what
// the name box held: a user types after that, into the name box, and so
// does a test.
void TypeInto(QFileDialog* dialog, const QString& typed) {
    if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        const QModelIndex folder = model->index(dialog->directory().absolutePath());
        QElapsedTimer waited;
        waited.start();
        // Rows arrive through this thread's event loop, so the wait has to process events rather
        // than sleep. It ends at the first row or after ten seconds; an empty folder uses up the
        // whole wait and then goes on.
        while (model->rowCount(folder) == 0 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed);
}

// ShowOpen and ShowSave move the process's current folder to that of the chosen file, a state
// shared by the whole test program. The fixture notes the folder before a test and puts it back
// afterwards, while pics_ still exists.
class QtFileDialogTest : public ::testing::Test {
protected:
    QtFileDialogTest() : startFolder_(fs::current_path()) {
        for (const char* name : {"a.bmp", "b.png", "c.txt", "長い名前の壁紙ファイル.jpg"}) WriteFileBytes(pics_ / name, "x");
        owner_.show();
    }
    ~QtFileDialogTest() override { fs::current_path(startFolder_); }

    intptr_t Owner() { return static_cast<intptr_t>(owner_.winId()); }

    fs::path startFolder_;
    TemporaryFolder pics_;
    QWidget owner_;
    FileDlg dlg_;
};

TEST_F(QtFileDialogTest, OpenWithSeveralFilesShowsTheRequestAndReportsTheChoice) {
    dlg_.Flags = OFN_ALLOWMULTISELECT;
    dlg_.Title = "壁紙の追加";
    ModalAnswer answer([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal, "FileDlgOpen");
        if (!dialog) return;
        EXPECT_EQ(dialog->parentWidget(), &owner_);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // The filter string holds pairs of label and patterns split by |. The semicolons in
        // *.bmp;*.jpg;*.png turn into spaces, *.* turns into *, and the closing | adds no empty
        // entry, so two filters are expected.
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"画像ファイル (*.bmp *.jpg *.png)", "すべて (*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), "画像ファイル (*.bmp *.jpg *.png)");
        EXPECT_EQ(dialog->windowTitle(), "壁紙の追加");
        EXPECT_EQ(dialog->directory().absolutePath(), Q(pics_.path()));
        TypeInto(dialog, "\"a.bmp\" \"b.png\"");
        // QFileDialog declares accept() protected, while in QDialog it is public; the call through
        // the base is virtual and still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    std::string chosen = dlg_.ShowOpen(Owner(), "画像ファイル|*.bmp;*.jpg;*.png|すべて|*.*|", pics_.path());
    EXPECT_FALSE(dlg_.Cancel);
    EXPECT_EQ(chosen, (pics_ / "a.bmp") + "|" + (pics_ / "b.png"));
    EXPECT_EQ(fs::current_path(), fs::path(pics_.path()));
}

TEST_F(QtFileDialogTest, OpenWithFlagsZeroWantsOneExistingFileAndStartsWithTheLastOne) {
    dlg_.FileName = pics_ / "c.txt";
    ModalAnswer answer([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal, "FileDlgOpen");
        if (!dialog) return;
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        // The start folder passed below is /, yet c.txt in pics_ is selected: a full path in
        // FileName wins over the start folder. Nothing is typed, so accepting returns that same
        // file.
        EXPECT_EQ(dialog->selectedFiles(), QStringList{Q(pics_ / "c.txt")});
        EXPECT_EQ(dialog->windowTitle(), "Open");  // Title "" leaves Qt's own caption
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dlg_.ShowOpen(0, "", "/"), pics_ / "c.txt");
    EXPECT_FALSE(dlg_.Cancel);
}

// The name box starts with the last single choice; what the user then
// types replaces it instead of joining it.
TEST_F(QtFileDialogTest, TypedNamesReplaceTheStartName) {
    dlg_.Flags = OFN_ALLOWMULTISELECT;
    dlg_.FileName = pics_ / "c.txt";
    ModalAnswer answer([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal, "FileDlgOpen");
        if (!dialog) return;
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "c.txt");
        // Set directly, without TypeInto: no events run between this line and accept(), so rows
        // arriving late cannot select c.txt again.
        edit->setText("\"b.png\" \"a.bmp\"");
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dlg_.ShowOpen(Owner(), "", pics_.path()), (pics_ / "b.png") + "|" + (pics_ / "a.bmp"));
}

TEST_F(QtFileDialogTest, CancelLeavesNameAndCurrentFolder) {
    dlg_.FileName = "/earlier/a.bmp|/earlier/b.bmp";
    // FileName holds two joined paths and has to survive both cancels unchanged, although the
    // calls themselves return an empty string.
    for (auto show : {&FileDlg::ShowOpen, &FileDlg::ShowSave}) {
        ModalAnswer answer([](QWidget* modal) { modal->close(); });
        EXPECT_EQ((dlg_.*show)(Owner(), "", pics_.path()), "");
        EXPECT_TRUE(dlg_.Cancel);
        EXPECT_EQ(dlg_.FileName, "/earlier/a.bmp|/earlier/b.bmp");
        EXPECT_EQ(fs::current_path(), startFolder_);
    }
}

TEST_F(QtFileDialogTest, BufferHoldsTheResultThenOnlyNuls) {
    auto& dialogs = platform::Current().dialogs();
    platform::OpenFileName ofn;
    ofn.Flags = platform::OFN_ALLOWMULTISELECT | platform::OFN_EXPLORER;
    ofn.nMaxFile = 4096;
    ofn.lpstrInitialDir = pics_.path();

    // One file is expected as its full path and a NUL; several as the folder, then the bare names,
    // each ended by a NUL, with one more NUL closing the list. The s suffix keeps the NULs inside
    // the literal, where a plain C string would end at the first.
    struct {
        const char* label;
        QString typed;
        std::string buffer;
    } cases[] = {
        {"one file after a longer start name", "a.bmp", (pics_ / "a.bmp") + '\0'},
        {"several files", "\"c.txt\" \"長い名前の壁紙ファイル.jpg\" \"a.bmp\"",
         pics_.path() + "\0c.txt\0長い名前の壁紙ファイル.jpg\0a.bmp\0\0"s},
    };
    for (const auto& c : cases) {
        // The buffer is both input and output, so it is refilled for each case. The start name is
        // longer than a.bmp, so a result written over it without clearing the rest would leave the
        // old tail behind. Appending 4096 NULs and cutting back gives exactly nMaxFile bytes.
        ofn.lpstrFile = (pics_ / "長い名前の壁紙ファイル.jpg") + std::string(4096, '\0');
        ofn.lpstrFile.resize(4096);
        ModalAnswer answer([&](QWidget* modal) {
            if (QFileDialog* dialog = AsFileDialog(modal, "FileDlgOpen")) {
                TypeInto(dialog, c.typed);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        ASSERT_TRUE(dialogs.GetOpenFileNameA(ofn)) << c.label;
        EXPECT_EQ(ofn.lpstrFile, c.buffer + std::string(4096 - c.buffer.size(), '\0')) << c.label;
    }
}

TEST_F(QtFileDialogTest, ChoiceThatDoesNotFitTheBufferFails) {
    platform::OpenFileName ofn;
    ofn.nMaxFile = static_cast<uint32_t>((pics_ / "a.bmp").size());  // no room for the NUL
    ofn.lpstrFile = std::string(ofn.nMaxFile, '\0');
    ofn.lpstrInitialDir = pics_.path();
    ModalAnswer answer([&](QWidget* modal) {
        if (QFileDialog* dialog = AsFileDialog(modal, "FileDlgOpen")) {
            TypeInto(dialog, "a.bmp");
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    // The dialog itself is accepted, so false here comes from the size: a path of n bytes needs n
    // + 1 with its NUL. The buffer stays as it was, with no shortened path in it.
    EXPECT_FALSE(platform::Current().dialogs().GetOpenFileNameA(ofn));
    EXPECT_EQ(ofn.lpstrFile, std::string(ofn.nMaxFile, '\0'));
}

TEST_F(QtFileDialogTest, SaveTakesANewNameWithoutAsking) {
    dlg_.Title = "保存";
    ModalAnswer answer([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal, "FileDlgSave");
        if (!dialog) return;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->windowTitle(), "保存");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"ビットマップ (*.bmp)"});
        TypeInto(dialog, "新しい.bmp");
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dlg_.ShowSave(Owner(), "ビットマップ|*.bmp|", pics_.path()), pics_ / "新しい.bmp");
    EXPECT_FALSE(dlg_.Cancel);
    EXPECT_EQ(fs::current_path(), fs::path(pics_.path()));
}

TEST_F(QtFileDialogTest, FolderBrowserOpensAtTheStartFolderAndReturnsTheChoice) {
    fs::create_directory(pics_ / "2005年");
    ModalAnswer answer([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal, "FileDlgDir");
        if (!dialog) return;
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog->parentWidget(), &owner_);
        EXPECT_EQ(dialog->windowTitle(), "フォルダを選択してください。");
        EXPECT_EQ(dialog->directory().absolutePath(), Q(pics_ / "2005年"));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The start folder is accepted as it stands. The result ends in /, and unlike ShowOpen and
    // ShowSave the call leaves the current folder alone.
    EXPECT_EQ(dlg_.ShowDir(Owner(), pics_ / "2005年", 0), (pics_ / "2005年") + "/");
    EXPECT_FALSE(dlg_.Cancel);
    EXPECT_EQ(fs::current_path(), startFolder_);

    // The first answer is still in scope, but its timer stopped when it fired, so the two do not
    // compete for this dialog.
    ModalAnswer cancel([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(dlg_.ShowDir(Owner(), pics_.path(), 0), "");
    EXPECT_TRUE(dlg_.Cancel);
}

TEST(QtMessageBox, ShowsIconButtonsAndTextAndReportsTheButtonPressed) {
    using QB = QMessageBox;
    // The styles are Win32 values with icon and buttons added together: 0x24 is 0x20 for the
    // question icon plus 0x4 for Yes and No, and 48 is 0x30, the warning icon with a plain OK
    // button.
    struct {
        uint32_t style;
        QB::Icon icon;
        QB::StandardButtons buttons;
        QB::StandardButton press;
        int result;
    } cases[] = {
        {48, QB::Warning, QB::Ok, QB::Ok, platform::IDOK},
        {0x40, QB::Information, QB::Ok, QB::Ok, platform::IDOK},
        {0x24, QB::Question, QB::Yes | QB::No, QB::Yes, platform::IDYES},
        {0x24, QB::Question, QB::Yes | QB::No, QB::No, platform::IDNO},
        {0x4, QB::NoIcon, QB::Yes | QB::No, QB::No, platform::IDNO},
    };
    for (const auto& c : cases) {
        ModalAnswer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "MessageBox");
            EXPECT_EQ(box->windowTitle(), "ひなたまど");
            // The call passes \r\n, and the box is expected to hold \n alone.
            EXPECT_EQ(box->text(), "ActiveDesktopが有効になっていません。\n有効にしますか？");
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            if (c.buttons & QB::Yes) EXPECT_EQ(box->defaultButton(), box->button(QB::Yes));
            box->button(c.press)->click();
        });
        EXPECT_EQ(platform::Current().dialogs().MessageBox(0, "ActiveDesktopが有効になっていません。\r\n有効にしますか？",
                                                           "ひなたまど", c.style),
                  c.result);
    }
}

TEST(QtMessageBox, IsOwnedByTheWindowThatAsks) {
    QWidget owner;
    owner.show();
    // Filled in while MessageBox blocks and compared afterwards. It starts as null, so an answer
    // that does not run fails the test.
    QWidget* parent = nullptr;
    ModalAnswer answer([&](QWidget* modal) {
        parent = modal->parentWidget();
        static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    platform::Current().dialogs().MessageBox(static_cast<intptr_t>(owner.winId()), "失敗", "ひなたまど", 48);
    EXPECT_EQ(parent, &owner);
}

TEST(QtInputBox, GivesTheTypedTextOrNothingOnCancel) {
    QWidget owner;
    owner.show();
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        ModalAnswer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "InputBox");
            EXPECT_EQ(box->windowTitle(), "アルバムの追加");
            EXPECT_EQ(box->labelText(), "アルバム名を指定してください。");
            EXPECT_EQ(box->textValue(), "");
            EXPECT_EQ(box->parentWidget(), &owner);
            // Typed in both passes, so the cancel pass shows that text already in the box does not
            // reach the caller.
            box->setTextValue("旅行 2005");
            if (confirm) box->accept();
            else box->reject();
        });
        std::string text;
        EXPECT_EQ(platform::Current().dialogs().InputBox(static_cast<intptr_t>(owner.winId()), "アルバム名を指定してください。",
                                                         "アルバムの追加", text),
                  confirm);
        EXPECT_EQ(text, confirm ? "旅行 2005" : "");
    }
}

// The preview preference keeps its place of earlier versions: Qt's settings
// file of the application, one group per section.
TEST(QtPreferences, StoreAndReadBackInTheApplicationsSettingsFile) {
    platform::Preferences& store = platform::Current().preferences();
    // The default comes back because nothing is stored yet, which depends on the private
    // XDG_CONFIG_HOME that main sets up. Once "0" is saved, the same default must lose to it.
    EXPECT_EQ(store.GetSetting("Tavric", "QOVA", "Preview", "1"), "1");
    ASSERT_TRUE(store.SaveSetting("Tavric", "QOVA", "Preview", "0"));
    EXPECT_EQ(store.GetSetting("Tavric", "QOVA", "Preview", "1"), "0");
    const std::string file = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Tavric/Tavric.conf";
    EXPECT_NE(testing::ReadFileBytes(file).find("[QOVA]\nPreview=0"), std::string::npos) << testing::ReadFileBytes(file);
}

}  // namespace
}  // namespace hinatamado

// Qt keeps dialog history under the user's configuration folder: give it a
// private one so the real user's files stay untouched.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Declared before the application and the platform, and so destroyed after both.
    hinatamado::testing::TemporaryFolder home;
    std::filesystem::create_directory(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    // The variables are set before QApplication is built, so that Qt finds them from its start.
    // The final 1 replaces values from the user's session.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    // The 0 keeps a platform already chosen in the environment; offscreen is just the default.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    auto native = hinatamado::platform::CreateNativePlatform();
    hinatamado::platform::Install(native.get());
    int result = RUN_ALL_TESTS();
    // Taken out while native, which keeps ownership, is still alive, so no destroyed platform
    // stays installed. At the end of main native goes before app, the reverse of their creation.
    hinatamado::platform::Install(nullptr);
    return result;
}
