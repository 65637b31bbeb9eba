// FileDlg's own part: what it hands the dialog layer and how it reads the
// answer. The layer is a double that records the request and answers the way
// the system's dialogs fill their buffers.
#include <gtest/gtest.h>

#include <optional>

#include "shell/FileDlg.h"
#include "shell/FileDlgMod.h"
#include "ShellTestSupport.h"

namespace hinatamado {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class ScriptedFileDialogs final : public platform::Dialogs {
public:
    // The buffer text of the next confirmed file dialog; nullopt cancels.
    std::optional<std::string> answer;
    std::optional<std::string> folderAnswer;
    std::vector<platform::OpenFileName> requests;
    std::vector<platform::BrowseInfo> browses;
    struct Message {
        intptr_t hwnd;
        uint32_t msg;
        intptr_t wParam;
        std::string path;
    };
    std::vector<Message> messages;

    std::vector<std::string> boxes;
    int MessageBox(const std::string& text, const std::string&, uint32_t) override {
        boxes.push_back(text);
        return platform::IDOK;
    }
    bool GetOpenFileNameA(platform::OpenFileName& ofn) override { return Answer(ofn); }
    bool GetSaveFileNameA(platform::OpenFileName& ofn) override { return Answer(ofn); }
    std::unique_ptr<platform::ItemIdList> SHBrowseForFolder(const platform::BrowseInfo& bi) override {
        browses.push_back(bi);
        if (bi.lpfn) bi.lpfn(77, platform::BFFM_INITIALIZED, 0, bi.lParam);
        if (!folderAnswer) return nullptr;
        return std::make_unique<platform::ItemIdList>(platform::ItemIdList{*folderAnswer});
    }
    bool SHGetPathFromIDList(const platform::ItemIdList& item, std::string& buffer) override {
        if (item.path.size() + 1 > buffer.size()) return false;
        buffer.replace(0, item.path.size() + 1, item.path + '\0');
        return true;
    }
    intptr_t SendMessageA(intptr_t hwnd, uint32_t msg, intptr_t wParam, intptr_t lParam) override {
        messages.push_back({hwnd, msg, wParam, reinterpret_cast<const char*>(lParam)});
        return 0;
    }

private:
    bool Answer(platform::OpenFileName& ofn) {
        requests.push_back(ofn);
        if (!answer) return false;
        ofn.lpstrFile = *answer + std::string(ofn.nMaxFile - answer->size(), '\0');
        return true;
    }
};

class ScriptedPlatform final : public testing::SubstitutePlatform {
public:
    ScriptedPlatform() { SubstitutePlatform::dialogs_ = &dialogs_; }
    ScriptedFileDialogs dialogs_;
};

class FileDlgTest : public ::testing::Test {
protected:
    ScriptedPlatform platform_;
    ScriptedFileDialogs& dialogs_ = platform_.dialogs_;
    FileDlg dlg_;
};

TEST_F(FileDlgTest, ShowOpenFillsTheRequest) {
    struct {
        int32_t property;
        uint32_t dialogFlags;
    } cases[] = {{0, 0x81804}, {0x200, 0x80204}, {0x1000, 0x81004}, {0x80004, 0x80004}};
    for (auto c : cases) {
        dlg_.Flags = c.property;
        dlg_.Title = c.property ? "追加" : "";
        dlg_.ShowOpen(0x1234, "ビットマップ|*.bmp|すべて|*.*|", "/pics");
        const auto& r = dialogs_.requests.back();
        EXPECT_EQ(r.Flags, c.dialogFlags) << c.property;
        EXPECT_EQ(r.lStructSize, 76u);
        EXPECT_EQ(r.hwndOwner, 0x1234);
        EXPECT_EQ(r.lpstrFilter, "ビットマップ\0*.bmp\0すべて\0*.*\0"s);
        EXPECT_EQ(r.nFilterIndex, 1u);
        EXPECT_EQ(r.nMaxFile, 4096u);
        EXPECT_EQ(r.lpstrFile, std::string(4096, '\0'));
        EXPECT_EQ(r.nMaxFileTitle, 256u);
        EXPECT_EQ(r.lpstrFileTitle, std::string(256, '\0'));
        EXPECT_EQ(r.lpstrInitialDir, "/pics");
        EXPECT_EQ(r.lpstrTitle, dlg_.Title);
        EXPECT_FALSE(r.hasDefExt);
    }
}

TEST_F(FileDlgTest, EmptyArgumentsTakeTheFilterPropertyAndTheCurrentFolder) {
    dlg_.Filter = "画像|*.png|";
    dlg_.ShowOpen(0, "", "");
    dlg_.ShowSave(0, "", "");
    for (const auto& r : dialogs_.requests) {
        EXPECT_EQ(r.lpstrFilter, "画像\0*.png\0"s);
        EXPECT_EQ(r.lpstrInitialDir, fs::current_path().string());
    }
}

TEST_F(FileDlgTest, ShowOpenReadsOneOrSeveralFiles) {
    struct {
        const char* label;
        std::string buffer;
        std::string fileName;
    } cases[] = {
        {"one", "/pics/a.bmp\0"s, "/pics/a.bmp"},
        {"several", "/pics\0a.bmp\0b.jpg\0\0"s, "/pics/a.bmp|/pics/b.jpg"},
        {"several in the root", "/\0a.bmp\0b.jpg\0c.png\0\0"s, "/a.bmp|/b.jpg|/c.png"},
        {"folder with separator", "/pics/\0a.bmp\0b.jpg\0\0"s, "/pics/a.bmp|/pics/b.jpg"},
    };
    for (const auto& c : cases) {
        dialogs_.answer = c.buffer;
        EXPECT_EQ(dlg_.ShowOpen(0, "", "/"), c.fileName) << c.label;
        EXPECT_EQ(dlg_.FileName, c.fileName) << c.label;
        EXPECT_FALSE(dlg_.Cancel) << c.label;
    }
}

TEST_F(FileDlgTest, NextOpenStartsWithASingleSelectionButNotWithSeveral) {
    dialogs_.answer = "/pics/a.bmp\0"s;
    dlg_.ShowOpen(0, "", "/");
    dialogs_.answer = "/pics\0a.bmp\0b.jpg\0\0"s;
    dlg_.ShowOpen(0, "", "/");
    dlg_.ShowOpen(0, "", "/");
    ASSERT_EQ(dialogs_.requests.size(), 3u);
    EXPECT_EQ(dialogs_.requests[1].lpstrFile, "/pics/a.bmp" + std::string(4096 - 11, '\0'));
    EXPECT_EQ(dialogs_.requests[2].lpstrFile, std::string(4096, '\0'));
}

TEST_F(FileDlgTest, NameTooLongForTheBufferStartsAnEmptyNameBox) {
    dlg_.FileName = std::string(4096, 'x');
    dlg_.ShowOpen(0, "", "/");
    dlg_.FileName = std::string(256, 'x');
    dlg_.ShowSave(0, "", "/");
    EXPECT_EQ(dialogs_.requests[0].lpstrFile, std::string(4096, '\0'));
    EXPECT_EQ(dialogs_.requests[1].lpstrFile, std::string(256, '\0'));
}

TEST_F(FileDlgTest, CancelKeepsTheSelection) {
    dlg_.FileName = "/pics/a.bmp|/pics/b.jpg";
    dialogs_.answer.reset();
    for (auto show : {&FileDlg::ShowOpen, &FileDlg::ShowSave}) {
        EXPECT_EQ((dlg_.*show)(0, "", "/"), "");
        EXPECT_TRUE(dlg_.Cancel);
        EXPECT_EQ(dlg_.FileName, "/pics/a.bmp|/pics/b.jpg");
    }
    dialogs_.answer = "/pics/c.bmp\0"s;
    dlg_.ShowOpen(0, "", "/");
    EXPECT_FALSE(dlg_.Cancel);
}

// "|" joins the files of a selection, so a chosen name holding one is refused
// with a box instead of coming back as two files.
TEST_F(FileDlgTest, ANameHoldingTheSeparatorIsRefused) {
    for (std::string buffer : {"/pics/a|b.jpg\0"s, "/pics\0ok.bmp\0a|b.jpg\0\0"s}) {
        dlg_.FileName = "/pics/before.bmp";
        dialogs_.boxes.clear();
        dialogs_.answer = buffer;
        EXPECT_EQ(dlg_.ShowOpen(0, "", "/"), "");
        EXPECT_TRUE(dlg_.Cancel);
        EXPECT_EQ(dlg_.FileName, "/pics/before.bmp");
        ASSERT_EQ(dialogs_.boxes.size(), 1u);
        EXPECT_NE(dialogs_.boxes[0].find("a|b.jpg"), std::string::npos);
    }
}

TEST_F(FileDlgTest, ShowSaveFillsItsRequestAndReadsThePath) {
    dlg_.FileName = "/pics/a.bmp|/pics/b.jpg";
    dialogs_.answer = "/pics/new.bmp\0"s;
    EXPECT_EQ(dlg_.ShowSave(9, "ビットマップ|*.bmp|", "/pics"), "/pics/new.bmp");
    EXPECT_EQ(dlg_.FileName, "/pics/new.bmp");
    const auto& r = dialogs_.requests.back();
    EXPECT_EQ(r.Flags, 0x80004u);
    EXPECT_EQ(r.nMaxFile, 256u);
    EXPECT_EQ(r.lpstrFile, "/pics/a.bmp|/pics/b.jpg" + std::string(256 - 23, '\0'));
    EXPECT_TRUE(r.hasDefExt);
    EXPECT_EQ(r.lpstrDefExt, "");
    EXPECT_EQ(r.hwndOwner, 9);
}

TEST_F(FileDlgTest, ShowDirSelectsTheStartFolderThroughTheCallback) {
    dlg_.FileName = "keep";
    dialogs_.folderAnswer = "/pics/2005";
    EXPECT_EQ(dlg_.ShowDir(5, "/pics", 99), "/pics/2005/");
    EXPECT_FALSE(dlg_.Cancel);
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
    EXPECT_EQ(dlg_.ShowDir(0, "", 0), "/");
    EXPECT_EQ(dialogs_.browses.back().lpfn, nullptr);
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(BrowseStartDir, "");
}

TEST_F(FileDlgTest, ShowDirCancelledOrWithoutAPath) {
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        dialogs_.folderAnswer = answer;
        EXPECT_EQ(dlg_.ShowDir(0, "/pics", 0), "");
        EXPECT_TRUE(dlg_.Cancel);
    }
}

TEST(BrowseCallbackProc, OnlyTheInitialisedMessageSelectsAndTheAnswerIsZero) {
    ScriptedPlatform platform;
    BrowseStartDir = "/ひなた";
    EXPECT_EQ(BrowseCallbackProc(3, 2, 0, 0), 0);
    EXPECT_TRUE(platform.dialogs_.messages.empty());
    EXPECT_EQ(BrowseCallbackProc(3, platform::BFFM_INITIALIZED, 0, 0), 0);
    ASSERT_EQ(platform.dialogs_.messages.size(), 1u);
    EXPECT_EQ(platform.dialogs_.messages[0].path, "/ひなた");
    BrowseStartDir.clear();
}

// Without a widget application (the unattended change) the box cannot show;
// the question is answered "no" and the text goes to the error output.
TEST(NativeMessageBox, WithoutAnApplicationAnswersWithoutShowing) {
    auto native = platform::CreateNativePlatform();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(native->dialogs().MessageBox("有効にしますか？", "ひなたまど", platform::MB_YESNO | platform::MB_ICONQUESTION),
              platform::IDNO);
    EXPECT_EQ(native->dialogs().MessageBox("失敗", "ひなたまど", 48), platform::IDOK);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("有効にしますか？"), std::string::npos);
    EXPECT_NE(err.find("失敗"), std::string::npos);
    platform::OpenFileName ofn;
    ofn.lpstrFile = std::string(16, '\0');
    ofn.nMaxFile = 16;
    EXPECT_FALSE(native->dialogs().GetOpenFileNameA(ofn));
}

}  // namespace
}  // namespace hinatamado
