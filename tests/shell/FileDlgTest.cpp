// FileDlg's own part: what it hands the dialog layer and how it reads the
// answer. The layer is a double that records the request and answers the way
// the system's dialogs fill their buffers.
#include <gtest/gtest.h>

#include <optional>

#include "shell/FileDlg.h"
#include "shell/FileDlgMod.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each test gets a new fixture, so FileName, Flags and the recorded requests start afresh, while
// FileDialogFolderChosen and BrowseStartDir live outside it and carry over from test to test.
class FileDlgTest : public ::testing::Test {
protected:
    testing::RecordingPlatform platform_;
    // A reference into platform_, so it has to be declared after it. dlg_ is not handed the
    // platform, yet its requests arrive here, so platform_ must already stand when a dialog is
    // shown.
    testing::ScriptedDialogs& dialogs_ = platform_.scriptedDialogs;
    FileDlg dlg_;
};

TEST_F(FileDlgTest, ShowOpenFillsTheRequest) {
    // The bits 0x80004 are in each result. A property of 0 also brings 0x1800, giving 0x81804,
    // while any other value here adds only its own bits: 0x200 gives 0x80204, and 0x80004 adds
    // nothing new.
    struct {
        int32_t property;
        uint32_t dialogFlags;
    } cases[] = {{0, 0x81804}, {0x200, 0x80204}, {0x1000, 0x81004}, {0x80004, 0x80004}};
    for (auto c : cases) {
        dlg_.Flags = c.property;
        dlg_.Title = c.property ? "追加" : "";
        dlg_.ShowOpen(0x1234, "ビットマップ|*.bmp|すべて|*.*|", "/pics");
        const auto& r = dialogs_.fileRequests.back();
        EXPECT_EQ(r.Flags, c.dialogFlags) << c.property;
        EXPECT_EQ(r.lStructSize, 76u);
        EXPECT_EQ(r.hwndOwner, 0x1234);
        // Each "|" becomes a NUL, the last one included. The s suffix keeps the whole literal; a
        // plain one would end at its first NUL and compare only the first label.
        EXPECT_EQ(r.lpstrFilter, "ビットマップ\0*.bmp\0すべて\0*.*\0"s);
        EXPECT_EQ(r.nFilterIndex, 1u);
        EXPECT_EQ(r.nMaxFile, 4096u);
        // The request carries the whole buffer, not just a name, so an empty FileName shows as
        // 4096 NULs.
        EXPECT_EQ(r.lpstrFile, std::string(4096, '\0'));
        EXPECT_EQ(r.nMaxFileTitle, 256u);
        EXPECT_EQ(r.lpstrFileTitle, std::string(256, '\0'));
        EXPECT_EQ(r.lpstrInitialDir, "/pics");
        EXPECT_EQ(r.lpstrTitle, dlg_.Title);
        EXPECT_FALSE(r.hasDefExt);
    }
}

TEST_F(FileDlgTest, EmptyArgumentsTakeTheFilterPropertyAndTheCurrentFolder) {
    // Set here because the flag outlives a test; left false, it would send the first dialog to the
    // pictures folder.
    FileDialogFolderChosen = true;  // the first dialog has its own start, below
    dlg_.Filter = "画像|*.png|";
    dlg_.ShowOpen(0, "", "");
    dlg_.ShowSave(0, "", "");
    for (const auto& r : dialogs_.fileRequests) {
        EXPECT_EQ(r.lpstrFilter, "画像\0*.png\0"s);
        EXPECT_EQ(r.lpstrInitialDir, fs::current_path().string());
    }
}

// Until a dialog has chosen (and so made its folder the current one), a
// dialog without a folder of its own starts in the user's pictures folder,
// not wherever the launcher started the program.
TEST_F(FileDlgTest, TheFirstDialogStartsInThePicturesFolder) {
    testing::TemporaryFolder home;
    testing::ScopedEnvironment homeVariable("HOME", home.path());
    // Without this variable the settings are looked up in .config under HOME, where the file below
    // is written.
    testing::ScopedEnvironment configVariable("XDG_CONFIG_HOME", std::nullopt);
    fs::create_directories(fs::path(home / ".config"));
    fs::create_directory(fs::path(home / "写真 it's"));
    testing::WriteFileBytes(home / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/写真 it's\"\n");
    FileDialogFolderChosen = false;

    dialogs_.fileAnswer.reset();
    dlg_.ShowOpen(0, "", "");  // cancelled: still no folder chosen
    dlg_.ShowOpen(0, "", "/given");
    // The answer comes after the third dialog has got its start folder, so that one still opens in
    // the pictures folder and only the fourth sees the choice.
    dialogs_.fileAnswer = "/pics/a.bmp\0"s;
    dlg_.ShowOpen(0, "", "");
    dlg_.ShowOpen(0, "", "");
    ASSERT_EQ(dialogs_.fileRequests.size(), 4u);
    EXPECT_EQ(dialogs_.fileRequests[0].lpstrInitialDir, home / "写真 it's");
    EXPECT_EQ(dialogs_.fileRequests[1].lpstrInitialDir, "/given");
    EXPECT_EQ(dialogs_.fileRequests[2].lpstrInitialDir, home / "写真 it's");
    EXPECT_EQ(dialogs_.fileRequests[3].lpstrInitialDir, fs::current_path().string());

    // A dialog told to leave the current folder alone chooses no folder.
    FileDialogFolderChosen = false;
    dlg_.Flags = static_cast<int32_t>(platform::OFN_NOCHANGEDIR);
    dlg_.ShowSave(0, "", "");
    dlg_.ShowSave(0, "", "");
    // The fifth request would start there in any case; the sixth tells whether the answered save
    // before it counted as a choice.
    EXPECT_EQ(dialogs_.fileRequests[5].lpstrInitialDir, home / "写真 it's");
}

TEST_F(FileDlgTest, ShowOpenReadsOneOrSeveralFiles) {
    // A lone string is a full path. With more strings the first is the folder and the others are
    // names in it, joined with a "/" only where the folder lacks one: "/" and "a.bmp" give
    // "/a.bmp", not "//a.bmp". A name that itself starts with "/" is taken as it is.
    struct {
        const char* label;
        std::string buffer;
        std::vector<std::string> paths;
    } cases[] = {
        {"one", "/pics/a.bmp\0"s, {"/pics/a.bmp"}},
        {"several", "/pics\0a.bmp\0b.jpg\0\0"s, {"/pics/a.bmp", "/pics/b.jpg"}},
        {"several in the root", "/\0a.bmp\0b.jpg\0c.png\0\0"s, {"/a.bmp", "/b.jpg", "/c.png"}},
        {"folder with separator", "/pics/\0a.bmp\0b.jpg\0\0"s, {"/pics/a.bmp", "/pics/b.jpg"}},
        {"names typed as full paths", "/pics\0/a/x.jpg\0b.jpg\0/b/y.jpg\0\0"s, {"/a/x.jpg", "/pics/b.jpg", "/b/y.jpg"}},
        // "|" joins the paths in FileName only; the list keeps such a name whole.
        {"one holding the separator", "/pics/a|b.jpg\0"s, {"/pics/a|b.jpg"}},
        {"several holding it", "/pi|cs\0ok.bmp\0a|b.jpg\0\0"s, {"/pi|cs/ok.bmp", "/pi|cs/a|b.jpg"}},
    };
    for (const auto& c : cases) {
        dialogs_.fileAnswer = c.buffer;
        EXPECT_EQ(dlg_.ShowOpen(0, "", "/"), JoinAll(c.paths, "|")) << c.label;
        EXPECT_EQ(dlg_.FileName, JoinAll(c.paths, "|")) << c.label;
        // The same dlg_ serves all rows, so this also shows that an answer replaces the earlier
        // list instead of adding to it.
        EXPECT_EQ(dlg_.FileNames, c.paths) << c.label;
        EXPECT_FALSE(dlg_.Cancel) << c.label;
        EXPECT_TRUE(dialogs_.shown.empty()) << c.label;
    }
}

TEST_F(FileDlgTest, NextOpenStartsWithASingleSelectionButNotWithSeveral) {
    dialogs_.fileAnswer = "/pics/a.bmp\0"s;
    dlg_.ShowOpen(0, "", "/");
    dialogs_.fileAnswer = "/pics\0a.bmp\0b.jpg\0\0"s;
    dlg_.ShowOpen(0, "", "/");
    dlg_.ShowOpen(0, "", "/");
    ASSERT_EQ(dialogs_.fileRequests.size(), 3u);
    // "/pics/a.bmp" is 11 bytes, and NULs fill the rest up to nMaxFile.
    EXPECT_EQ(dialogs_.fileRequests[1].lpstrFile, "/pics/a.bmp" + std::string(4096 - 11, '\0'));
    EXPECT_EQ(dialogs_.fileRequests[2].lpstrFile, std::string(4096, '\0'));

    // One file whose name holds "|" is still one file.
    dialogs_.fileAnswer = "/pics/a|b.jpg\0"s;
    dlg_.ShowOpen(0, "", "/");
    dlg_.ShowOpen(0, "", "/");
    // Index 4 is the dialog after the one that returned this name; index 3 still followed the
    // several files.
    EXPECT_EQ(dialogs_.fileRequests[4].lpstrFile, "/pics/a|b.jpg" + std::string(4096 - 13, '\0'));
}

TEST_F(FileDlgTest, NameTooLongForTheBufferStartsAnEmptyNameBox) {
    // Exactly the buffer's size, which leaves no room for the closing NUL. ShowSave has the
    // smaller buffer, so 256 characters are already too many there.
    dlg_.FileName = std::string(4096, 'x');
    dlg_.ShowOpen(0, "", "/");
    dlg_.FileName = std::string(256, 'x');
    dlg_.ShowSave(0, "", "/");
    EXPECT_EQ(dialogs_.fileRequests[0].lpstrFile, std::string(4096, '\0'));
    EXPECT_EQ(dialogs_.fileRequests[1].lpstrFile, std::string(256, '\0'));
}

TEST_F(FileDlgTest, CancelKeepsTheSelection) {
    dlg_.FileName = "/pics/a.bmp|/pics/b.jpg";
    dialogs_.fileAnswer.reset();
    // Both return "" on cancel but leave FileName alone, so a caller has to go by the result or
    // Cancel, not by FileName.
    for (auto show : {&FileDlg::ShowOpen, &FileDlg::ShowSave}) {
        EXPECT_EQ((dlg_.*show)(0, "", "/"), "");
        EXPECT_TRUE(dlg_.Cancel);
        EXPECT_EQ(dlg_.FileName, "/pics/a.bmp|/pics/b.jpg");
    }
    dialogs_.fileAnswer = "/pics/c.bmp\0"s;
    dlg_.ShowOpen(0, "", "/");
    EXPECT_FALSE(dlg_.Cancel);
}

TEST_F(FileDlgTest, ShowSaveFillsItsRequestAndReadsThePath) {
    dlg_.FileName = "/pics/a.bmp|/pics/b.jpg";
    dialogs_.fileAnswer = "/pics/new.bmp\0"s;
    EXPECT_EQ(dlg_.ShowSave(9, "ビットマップ|*.bmp|", "/pics"), "/pics/new.bmp");
    EXPECT_EQ(dlg_.FileName, "/pics/new.bmp");
    const auto& r = dialogs_.fileRequests.back();
    // With Flags at 0, ShowSave sends the bare 0x80004, without the 0x1800 that ShowOpen adds.
    EXPECT_EQ(r.Flags, 0x80004u);
    EXPECT_EQ(r.nMaxFile, 256u);
    // ShowSave puts FileName in as it stands, even joined paths: 11 + 1 + 11 = 23 bytes.
    EXPECT_EQ(r.lpstrFile, "/pics/a.bmp|/pics/b.jpg" + std::string(256 - 23, '\0'));
    // An extension that is present but empty differs from none at all, which is what ShowOpen
    // sends.
    EXPECT_TRUE(r.hasDefExt);
    EXPECT_EQ(r.lpstrDefExt, "");
    EXPECT_EQ(r.hwndOwner, 9);
}

TEST_F(FileDlgTest, ShowDirSelectsTheStartFolderThroughTheCallback) {
    dlg_.FileName = "keep";
    dialogs_.folderAnswer = "/pics/2005";
    // The result gains a closing "/", and the 99 does not reach ulFlags.
    EXPECT_EQ(dlg_.ShowDir(5, "/pics", 99), "/pics/2005/");
    EXPECT_FALSE(dlg_.Cancel);
    // The callback reads the start folder from this global, so ShowDir has to set it before the
    // dialog opens.
    EXPECT_EQ(BrowseStartDir, "/pics");
    const auto& bi = dialogs_.browses.back();
    EXPECT_EQ(bi.hwndOwner, 5);
    EXPECT_EQ(bi.lpszTitle, "フォルダを選択してください。");
    EXPECT_EQ(bi.ulFlags, platform::BIF_RETURNONLYFSDIRS);
    EXPECT_EQ(bi.lpfn, &BrowseCallbackProc);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].hwnd, 77);
    EXPECT_EQ(dialogs_.messages[0].msg, 1126u);
    EXPECT_EQ(dialogs_.messages[0].wParam, -1);
    EXPECT_EQ(dialogs_.messages[0].path, "/pics");
    EXPECT_EQ(dlg_.FileName, "keep");
}

TEST_F(FileDlgTest, ShowDirWithoutStartFolderInstallsNoCallback) {
    dialogs_.folderAnswer = "/";
    // The root already ends in "/", so no second one is added.
    EXPECT_EQ(dlg_.ShowDir(0, "", 0), "/");
    EXPECT_EQ(dialogs_.browses.back().lpfn, nullptr);
    EXPECT_TRUE(dialogs_.messages.empty());
    // An empty start folder must also overwrite the one an earlier call left in the global.
    EXPECT_EQ(BrowseStartDir, "");
}

TEST_F(FileDlgTest, ShowDirCancelledOrWithoutAPath) {
    // No answer stands for a cancelled dialog, "" for a chosen item that has no path; the caller
    // sees both as cancelled.
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        dialogs_.folderAnswer = answer;
        EXPECT_EQ(dlg_.ShowDir(0, "/pics", 0), "");
        EXPECT_TRUE(dlg_.Cancel);
    }
}

TEST(BrowseCallbackProc, OnlyTheInitialisedMessageSelectsAndTheAnswerIsZero) {
    testing::RecordingPlatform platform;
    BrowseStartDir = "/ひなた";
    // Message 2 is not the initialised one, so nothing may be sent even though a start folder is
    // set.
    EXPECT_EQ(BrowseCallbackProc(3, 2, 0, 0), 0);
    EXPECT_TRUE(platform.scriptedDialogs.messages.empty());
    EXPECT_EQ(BrowseCallbackProc(3, platform::BFFM_INITIALIZED, 0, 0), 0);
    ASSERT_EQ(platform.scriptedDialogs.messages.size(), 1u);
    EXPECT_EQ(platform.scriptedDialogs.messages[0].path, "/ひなた");
    // The global would otherwise keep this folder after the test.
    BrowseStartDir.clear();
}

}  // namespace
}  // namespace hinatamado
