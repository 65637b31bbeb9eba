// FileDlg and the boxes against the real common dialogs under Wine, answered
// by a second thread the way a user would: find the dialog, type a name,
// press a button.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "WineSupport.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowFont.h"
#include "core/SettingsFile.h"
#include "shell/FileDlg.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <commctrl.h>

#undef MessageBox  // the facility's method, not the system's macro

namespace hinatamado {
namespace {

using platform::win32::Utf8;
using platform::win32::Wide;

// Waits on its own thread for a dialog of the test's thread to show, then
// answers it; joined on destruction.
class Answerer {
public:
    using Answer = std::function<void(HWND)>;
    explicit Answerer(Answer answer) : owner_(GetCurrentThreadId()), answer_(std::move(answer)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Answerer() { thread_.join(); }
    bool answered() const { return answered_; }

private:
    void Run() {
        for (int tries = 0; tries < 300; ++tries) {
            HWND dialog = nullptr;
            EnumThreadWindows(
                owner_,
                [](HWND window, LPARAM found) -> BOOL {
                    wchar_t name[32] = {};
                    GetClassNameW(window, name, 32);
                    if (IsWindowVisible(window) && lstrcmpW(name, L"#32770") == 0) {
                        *reinterpret_cast<HWND*>(found) = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&dialog));
            if (dialog) {
                Sleep(300);  // let it finish its own start-up messages
                answer_(dialog);
                answered_ = true;
                return;
            }
            Sleep(100);
        }
    }
    DWORD owner_;
    Answer answer_;
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

void Press(HWND dialog, int button) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

// The file name box of the explorer-style dialogs, then OK.
Answerer::Answer TypeAndConfirm(const std::string& text) {
    return [text](HWND dialog) {
        std::wstring wide = Wide(text);
        // The box is a combo box (cmb13) or an edit (edt1), as the dialog's
        // version has it; CDM_SETCONTROLTEXT would take ANSI text here.
        SetDlgItemTextW(dialog, cmb13, wide.c_str());
        SetDlgItemTextW(dialog, edt1, wide.c_str());
        Press(dialog, IDOK);
    };
}

class Win32DialogsTest : public ::testing::Test {
protected:
    testing::NativePlatformInstalled platform;
    testing::TemporaryFolder folder{"ダイアログ テスト"};
    void SetUp() override {
        for (const char* name : {"a.bmp", "写真 b.jpg", "表示.png"}) testing::WriteFileBytes(folder / name, "x");
        CreateDirectoryW(Wide(folder / "サブ フォルダ").c_str(), nullptr);
    }
};

TEST_F(Win32DialogsTest, ShowOpenReturnsOneFileSeveralFilesOrNothingOnCancel) {
    FileDlg dialog;
    dialog.Flags = 0x200;  // several files, as the main window asks
    const std::string filter = "画像|*.bmp;*.jpg;*.png|";
    {
        Answerer answer(TypeAndConfirm("写真 b.jpg"));
        EXPECT_EQ(dialog.ShowOpen(0, filter, folder.path()), folder / "写真 b.jpg");
    }
    EXPECT_FALSE(dialog.Cancel);
    {
        Answerer answer(TypeAndConfirm("\"a.bmp\" \"表示.png\""));
        EXPECT_EQ(dialog.ShowOpen(0, filter, folder.path()), folder / "a.bmp" + "|" + folder / "表示.png");
    }
    EXPECT_FALSE(dialog.Cancel);
    // Full paths typed in another folder's dialog name their own files.
    testing::TemporaryFolder other{"ほかの フォルダ"};
    testing::WriteFileBytes(other / "x.jpg", "x");
    {
        Answerer answer(TypeAndConfirm("\"" + other / "x.jpg" + "\" \"" + folder / "a.bmp" + "\""));
        EXPECT_EQ(dialog.ShowOpen(0, filter, folder.path()), other / "x.jpg" + "|" + folder / "a.bmp");
    }
    EXPECT_FALSE(dialog.Cancel);
    const std::string before = dialog.FileName;
    {
        Answerer answer([](HWND window) { Press(window, IDCANCEL); });
        EXPECT_EQ(dialog.ShowOpen(0, filter, folder.path()), "");
        EXPECT_TRUE(answer.answered());
    }
    EXPECT_TRUE(dialog.Cancel);
    EXPECT_EQ(dialog.FileName, before);
}

TEST_F(Win32DialogsTest, AFileNameTheCodePageCannotHoldIsNeverStoredWithAStandIn) {
    // The ANSI dialog can only give "?" for Hangul; the path comes back
    // marked, and the settings file refuses it instead of storing "?".
    CloseHandle(CreateFileW(Wide(folder / "한국.bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    FileDlg dialog;
    dialog.Flags = 0x200;
    std::string chosen;
    {
        Answerer answer(TypeAndConfirm("한국.bmp"));
        chosen = dialog.ShowOpen(0, "画像|*.bmp|", folder.path());
    }
    ASSERT_FALSE(dialog.Cancel);
    EXPECT_EQ(chosen.find('?'), std::string::npos) << chosen;
    EXPECT_FALSE(WriteAlbum("標準", {{chosen, ""}}, folder / "QOVA.ini"));
    EXPECT_EQ(testing::ReadFileBytes(folder / "QOVA.ini"), "");
}

TEST_F(Win32DialogsTest, ShowSaveReturnsTheTypedPath) {
    FileDlg dialog;
    Answerer answer(TypeAndConfirm("新しい 名前.txt"));
    EXPECT_EQ(dialog.ShowSave(0, "テキスト|*.txt|", folder.path()), folder / "新しい 名前.txt");
    EXPECT_FALSE(dialog.Cancel);
}

TEST_F(Win32DialogsTest, ShowDirOpensAtTheStartFolderAndReturnsIt) {
    FileDlg dialog;
    // Wine's browser cannot select a folder made moments before it opens (it
    // then stays at the desktop), so the start folder is one the prefix has
    // had since it was made: the user's temporary folder.
    wchar_t temporary[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temporary);
    std::wstring wideStart = temporary;
    wideStart.pop_back();  // its trailing backslash
    const std::string start = Utf8(wideStart);
    static std::wstring leaf;
    leaf = wideStart.substr(wideStart.find_last_of(L'\\') + 1);
    // The browser selects the start folder after it shows; OK once it has.
    Answerer answer([](HWND window) {
        HWND tree = FindWindowExW(window, nullptr, L"SysTreeView32", nullptr);
        for (int tries = 0; tree && tries < 100; ++tries) {
            wchar_t text[MAX_PATH] = {};
            TVITEMW item{};
            item.mask = TVIF_TEXT;
            item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            item.pszText = text;
            item.cchTextMax = MAX_PATH;
            if (item.hItem && SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) &&
                lstrcmpiW(text, leaf.c_str()) == 0)
                break;
            Sleep(100);
        }
        Press(window, IDOK);
    });
    EXPECT_EQ(dialog.ShowDir(0, start, 0), start + "\\");
    EXPECT_FALSE(dialog.Cancel);
}

// Its buttons speak Japanese whatever the system's language, as its text
// does.
TEST_F(Win32DialogsTest, MessageBoxAnswersWithThePressedButtonNamedInJapanese) {
    const auto text = [](HWND button) {
        wchar_t words[64] = {};
        GetWindowTextW(button, words, 64);
        return std::wstring(words);
    };
    std::wstring yes, no, ok;
    {
        Answerer answer([&](HWND window) {
            yes = text(GetDlgItem(window, IDYES));
            no = text(GetDlgItem(window, IDNO));
            Press(window, IDNO);
        });
        EXPECT_EQ(platform::Current().dialogs().MessageBox(0, "有効にしますか？", "ボックス テスト", MB_YESNO | MB_ICONQUESTION),
                  IDNO);
    }
    EXPECT_EQ(yes, L"はい(&Y)");
    EXPECT_EQ(no, L"いいえ(&N)");
    // Its text is drawn in a font with glyphs for both scripts, whatever the
    // system's message font has.
    const std::string words = "画像ファイルが壊れています。 C:\\Pictures\\Summer sea (2024).jpg";
    bool drawn = false;
    {
        Answerer answer([&](HWND window) {
            ok = text(GetDlgItem(window, IDOK));
            HWND shown = GetDlgItem(window, 0xFFFF);
            drawn = shown && platform::win32::DrawsAll(reinterpret_cast<HFONT>(SendMessageW(shown, WM_GETFONT, 0, 0)),
                                                       platform::win32::Wide(words));
            Press(window, IDOK);
        });
        EXPECT_EQ(platform::Current().dialogs().MessageBox(0, words, "ひなたまど", MB_OK), IDOK);
    }
    EXPECT_EQ(ok, L"OK");
    EXPECT_TRUE(drawn);
}

TEST_F(Win32DialogsTest, InputBoxGivesTheTypedTextOrLeavesItOnCancel) {
    auto typeInto = [](const wchar_t* typed, int button) {
        return [typed, button](HWND window) {
            HWND entry = FindWindowExW(window, nullptr, L"Edit", nullptr);
            SetWindowTextW(entry, typed);
            Press(window, button);
        };
    };
    std::string text = "標準";
    {
        Answerer answer(typeInto(L"旅行 2024", IDOK));
        EXPECT_TRUE(platform::Current().dialogs().InputBox(0, "アルバム名を入力してください。", "アルバムの追加", text));
    }
    EXPECT_EQ(text, "旅行 2024");
    {
        Answerer answer(typeInto(L"捨てる", IDCANCEL));
        EXPECT_FALSE(platform::Current().dialogs().InputBox(0, "アルバム名", "アルバムの追加", text));
    }
    EXPECT_EQ(text, "旅行 2024");
}

TEST(Win32PreferencesTest, ThePreviewPreferenceLivesInTheRegistry) {
    testing::NativePlatformInstalled platform;
    auto& preferences = platform::Current().preferences();
    EXPECT_EQ(preferences.GetSetting("Tavric", "QOVA", "Missing", "1"), "1");
    ASSERT_TRUE(preferences.SaveSetting("Tavric", "QOVA", "Preview", "0"));
    EXPECT_EQ(preferences.GetSetting("Tavric", "QOVA", "Preview", "1"), "0");
    wchar_t value[16] = {};
    DWORD size = sizeof value;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tavric\\QOVA", L"Preview", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, L"0");
    EXPECT_EQ(platform::Current().desktop().BackgroundColour().size(), 7u);
}

}  // namespace
}  // namespace hinatamado
