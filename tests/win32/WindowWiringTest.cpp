// The Win32 views against the real controls under Wine: the test presses
// buttons (BM_CLICK), picks rows as the controls report it (WM_COMMAND),
// types keys through the dialog manager (IsDialogMessage), reads the lists
// back (LB_GETTEXT) and answers the modal dialogs and boxes from a timer
// that runs inside their message loops, as a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>

#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"
#include "shell/StartupRegistration.h"
#include "tests/support/MemoryPreferences.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingTimedRuns.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SubstitutePlatform.h"
#include "ui/win32/DeskTopBMPWindow.h"
#include "ui/win32/FileDropTarget.h"
#include "platform/win32/WindowFont.h"
#include "platform/win32/PictureDecoding.h"
#include "ModalScript.h"
#include "WineSupport.h"

#include <commctrl.h>
#include <ole2.h>
#include <shlobj.h>

#undef MessageBox

namespace hinatamado {
namespace {

using platform::win32::Utf8;
using platform::win32::Wide;
using win32view::DeskTopBMPWindow;

// The real message and input boxes (modal windows the script answers), the
// file dialogs scripted.
class WiringDialogs final : public testing::ScriptedDialogs {
public:
    // The call is recorded before it is forwarded, because the native box blocks until it is
    // answered. A script step that runs while the box is up therefore already finds its entry in
    // shown.
    int MessageBox(intptr_t owner, const std::string& text, const std::string& caption, uint32_t style) override {
        shown.push_back({owner, text, caption, style});
        return native_->MessageBox(owner, text, caption, style);
    }
    // Owner, prompt and title are kept for the tests. The text is not recorded: it goes on by
    // reference to the native box, which holds the caller until it closes.
    bool InputBox(intptr_t owner, const std::string& prompt, const std::string& title, std::string& text) override {
        asked.push_back({owner, prompt, title});
        return native_->InputBox(owner, prompt, title, text);
    }

private:
    std::unique_ptr<platform::Dialogs> native_ = platform::CreateNativeDialogs();
};

// The base class reaches its services through pointers, and the constructor aims four of them at
// members of this object. The object must therefore stay where it is and outlive each window that
// uses it.
class WiringPlatform final : public testing::SubstitutePlatform {
public:
    WiringPlatform() {
        desktop_ = &desktop;
        dialogs_ = &dialogs;
        preferences_ = &preferences;
        timedRuns_ = &timedRuns;
    }
    testing::RecordingDesktop desktop;
    WiringDialogs dialogs;
    testing::MemoryPreferences preferences;
    testing::RecordingTimedRuns timedRuns;
};

HWND Child(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// LB_GETTEXTLEN leaves out the terminating null, so the buffer gets one more character and is then
// cut to the count LB_GETTEXT returns: "桜.bmp" needs 6 and ends as 5. The row must exist. For a
// bad one both messages return LB_ERR (-1), and the resize to that huge size throws.
std::string ListRow(HWND list, int row) {
    std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
    return Utf8(text);
}

std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) rows.push_back(ListRow(list, row));
    return rows;
}

// SendMessage returns only once the parent has handled the click. A button that opens a modal
// dialog thus holds the caller until the dialog closes, which is why such clicks are made inside
// ModalScript::Run.
void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

// A key as the message loop hands it to the dialog manager.
bool Key(HWND dialog, UINT message, WPARAM key) {
    // Keys go to whichever control has the focus at this moment. The dialog itself stands in when
    // no window of the thread has it.
    MSG msg{GetFocus() ? GetFocus() : dialog, message, key, 0, GetTickCount(), {0, 0}};
    // IsDialogMessage dispatches what it handles. A message it does not take is dropped here,
    // since nothing else dispatches it.
    return IsDialogMessageW(dialog, &msg);
}
// The focus is looked up again for the key-up, so after Tab the release arrives at the newly
// focused control, as it does from a real keyboard.
void Press(HWND dialog, WPARAM virtualKey) {
    Key(dialog, WM_KEYDOWN, virtualKey);
    Key(dialog, WM_KEYUP, virtualKey);
}
// WM_SYSCHAR is what Alt plus a letter becomes after translation. The dialog manager matches the
// letter against the character behind & in the captions.
void AccessKey(HWND dialog, wchar_t letter) { Key(dialog, WM_SYSCHAR, letter); }

// Runs the message loop until done() holds or the time is up. It does not report a timeout, so
// callers check the awaited state afterwards. A condition that is always false turns it into a
// fixed wait that still serves messages.
void Pump(const std::function<bool()>& done, DWORD milliseconds = 10000) {
    const DWORD start = GetTickCount();
    // The unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, that is 32 ms.
    while (!done() && GetTickCount() - start < milliseconds) {
        MSG msg;
        // The null window takes in messages for all windows of this thread, among them those a
        // worker posts. The queue is emptied before done() is asked again.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// A BMP file of one colour, so the preview has a real picture to decode.
void WriteBitmap(const std::string& path, COLORREF colour) {
    // Rows of a BMP are padded to a multiple of 4 bytes. With 8 pixels of 3 bytes a row is 24
    // bytes and needs no padding; a width such as 5 would need padding that the pixel loop does
    // not write.
    const int width = 8, height = 8;
    std::string bytes(54 + width * height * 4, '\0');
    // Writes the low byte first, as the BMP format wants: 54 in 4 bytes becomes 36 00 00 00.
    // Header fields not written keep the zeros the string was filled with, which for the
    // compression field means plain uncompressed pixels.
    auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes.resize(54 + width * height * 3);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<uint32_t>(bytes.size()), 4);
    // The pixels start after the 14-byte file header and the 40-byte info header, at 54. With 8 x
    // 8 x 3 = 192 bytes of pixels the whole file has 246 bytes.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // A pixel is stored as blue, green, red. Since put writes the low byte first, blue goes into
    // the low byte: RGB(30, 90, 200) comes out as C8 5A 1E.
    for (int i = 0; i < width * height; ++i)
        put(54 + i * 3, (GetBValue(colour)) | (GetGValue(colour) << 8) | (GetRValue(colour) << 16), 3);
    testing::WriteFileBytes(path, bytes);
}

// A data object carrying a file list, as Explorer's drag does.
class FileListObject final : public IDataObject {
public:
    // Builds the list in the form CF_HDROP uses: each path ends with a null and one more null ends
    // the list, so {a, b} becomes a\0b\0\0. With fileList false the object offers no format at
    // all, like a drag that carries something other than files.
    explicit FileListObject(const std::vector<std::string>& paths, bool fileList = true) : fileList_(fileList) {
        for (const std::string& path : paths) text_ += Wide(path) + L'\0';
        text_ += L'\0';
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed because the objects are local variables of a test: no Release may
    // delete them. The test must keep them alive for as long as a drop target may still use them.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // Asking the same check as QueryGetData keeps the two answers in step: what is refused
        // when probed is refused when fetched.
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + text_.size() * sizeof(wchar_t));
        // The header says that the text starts sizeof(DROPFILES) bytes in, which is the address
        // drop + 1 used for the copy below. The last TRUE marks the names as wide characters;
        // without it they would be read as ANSI.
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        *drop = DROPFILES{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
        memcpy(drop + 1, text_.data(), text_.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object named, the receiver owns the memory and frees it through
        // ReleaseStgMedium.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // tymed is a set of bits, as a caller may accept several media at once, so it is masked
        // rather than compared.
        return fileList_ && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // The COM contract wants ptd cleared even when the call fails, or a caller could take a
        // stray pointer for a device description.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::wstring text_;
    bool fileList_;
};

// Google Test builds a new fixture for each test, so the folder, the settings, the recorders and
// the window start afresh. What outlives a fixture, such as IniFile, the shared file dialog record
// and the startup shortcut, is reset by the constructor and destructor.
class WindowWiringTest : public ::testing::Test {
protected:
    // OleInitialize rather than CoInitialize, because RegisterDragDrop depends on it. The shell
    // link object of the closing test needs COM on this thread as well.
    static void SetUpTestSuite() {
        OleInitialize(nullptr);
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
    }

    WindowWiringTest() {
        IniFile = folder_ / "QOVA.ini";
        DeskTopBMP::SharedFileDlg() = FileDlg();
        // The startup shortcut lies outside the temporary folder, so one left by an interrupted
        // run would otherwise still be there when this test starts.
        RemoveStartupEntry();
        one_ = folder_ / "夏の海.bmp";
        two_ = folder_ / "桜.bmp";
        WriteBitmap(one_, RGB(30, 90, 200));
        WriteBitmap(two_, RGB(240, 160, 200));
    }
    ~WindowWiringTest() override {
        // The window goes first, while IniFile still names the settings. Left to the member
        // destructors it would go after this body has run, when the path is already empty.
        window_.reset();
        RemoveStartupEntry();
        IniFile.clear();
    }
    static void RemoveStartupEntry() {
        const std::string entry = StartupShortcutPath();
        // An empty path means there is no place to delete from. The result is ignored, since most
        // often there is no shortcut to delete.
        if (!entry.empty()) DeleteFileW(Wide(entry).c_str());
    }
    void WriteSettings(const std::string& text) { testing::WriteFileBytes(IniFile, testing::Ansi(text)); }
    // The default is empty, so a missing key and an empty value look the same. The tests use "" to
    // mean that nothing is stored under the key.
    std::string Setting(const std::string& section, const std::string& key) { return ReadIni(section, key, "", IniFile); }

    // The order matters: the settings are on disk before the window is built, and quit is hooked
    // before Create. The 200 ms of pumping let the messages of creating and showing be handled
    // before a test looks at the controls.
    DeskTopBMPWindow& Open(const std::string& settings) {
        WriteSettings(settings);
        window_ = std::make_unique<DeskTopBMPWindow>();
        // Counts the request and does not end the process, so a test can carry on after it and
        // check the count.
        window_->quit = [this] { ++quits_; };
        window_->Create();
        ShowWindow(window_->Handle(), SW_SHOW);
        Pump([] { return false; }, 200);
        return *window_;
    }
    // Album 標準 holds both pictures and 旅行 just the second, each under numbered keys. A schedule is
    // joined to the first path with "<<": "12/24,,2/1/0/0/0/0/0" gives
    // 1=<path><<12/24,,2/1/0/0/0/0/0.
    DeskTopBMPWindow& OpenTwoPictures(const std::string& schedule = "") {
        return Open("[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n1=" + one_ + (schedule.empty() ? "" : "<<" + schedule) +
                    "\n2=" + two_ + "\n[旅行]\n1=" + two_ + "\n");
    }
    HWND Control(std::string_view name) { return window_->Control(name); }
    HWND Main() { return window_->Handle(); }
    // LB_SETCURSEL and CB_SETCURSEL send no notification of their own, so the WM_COMMAND is sent
    // by hand. The row is set first, so that a handler reading the selection finds the new one.
    void Choose(std::string_view name, int notification, int index) {
        HWND control = Control(name);
        SendMessageW(control, name == "Combo1" ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), notification),
                     reinterpret_cast<LPARAM>(control));
    }
    std::string FocusName() {
        HWND focus = GetFocus();
        for (std::string_view name : layout::kDeskTopBMP.tabOrder)
            if (Control(name) == focus) return std::string(name);
        return "?";
    }

    // Members are destroyed from the last to the first, so the window goes before the folder, GDI+
    // and the platform it works with. Keep window_ below them.
    WiringPlatform platform_;
    platform::win32::GdiplusSession gdiplus_;
    testing::TemporaryFolder folder_{"ひなたまど 配線"};
    std::string one_, two_;
    std::unique_ptr<DeskTopBMPWindow> window_;
    int quits_ = 0;
};

// One long walk in which each step builds on the state the one before has left: the rows in the
// list, the count of previews, the files on disk. Steps cannot be moved or dropped singly.
TEST_F(WindowWiringTest, EachControlReachesItsCommand) {
    OpenTwoPictures();
    EXPECT_EQ(ListRows(Control("List1")), (std::vector<std::string>{"夏の海.bmp", "桜.bmp"}));
    EXPECT_EQ(SendMessageW(Control("Combo1"), CB_GETCURSEL, 0, 0), 0);

    // A row chosen: path, preview decoded off the window's thread.
    Choose("List1", LBN_SELCHANGE, 1);
    EXPECT_EQ(window_->behaviour().SelectedRow(), 1);
    EXPECT_EQ(win32view::WindowText(Control("Label3")), two_);
    Pump([&] { return window_->PreviewsShown() == 1; });
    ASSERT_EQ(window_->PreviewsShown(), 1);
    // A picture that cannot be shown empties the preview, which says why in
    // its place: never the previous picture beside the new path. A file
    // that is not there is not even decoded.
    testing::WriteFileBytes(two_, "not a picture");
    Choose("List1", LBN_SELCHANGE, 0);
    // The good picture in between puts a bitmap back into the preview, so that the next choice has
    // something to clear.
    Pump([&] { return window_->PreviewsShown() == 2; });
    ASSERT_TRUE(window_->PreviewBitmap());
    Choose("List1", LBN_SELCHANGE, 1);
    Pump([&] { return !window_->PreviewNotice().empty(); });
    EXPECT_EQ(window_->PreviewBitmap(), nullptr);
    EXPECT_EQ(window_->PreviewNotice(), L"この画像は\n表示できません");
    EXPECT_EQ(win32view::WindowText(Control("Label3")), two_);
    {
        // The words are drawn: the area holds ink besides its face colour,
        // in one band a phrase, none cut off at its sides.
        HWND area = Control("Image1");
        // Paints at once whatever is still waiting to be drawn; otherwise the pixels read below
        // could be those from before the notice.
        UpdateWindow(area);
        RECT inside;
        GetClientRect(area, &inside);
        HDC screen = GetDC(area);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // Where the screen cannot be read, GetPixel gives CLR_INVALID. The scan then stops and the
        // checks on the drawing are skipped instead of failing.
        bool readable = true, inBand = false, edges = false;
        int bands = 0;
        for (int y = 0; y < inside.bottom && readable; ++y) {
            bool row = false;
            for (int x = 0; x < inside.right && readable; ++x) {
                const COLORREF pixel = GetPixel(screen, x, y);
                if (pixel == CLR_INVALID) readable = false;
                else if (pixel != face) {
                    row = true;
                    edges = edges || x == 0 || x == inside.right - 1;
                }
            }
            // A band starts at a row with ink that follows a row without. The notice has two lines
            // with a gap between them, hence two bands; lines that ran into each other would count
            // as one.
            if (row && !inBand) ++bands;
            inBand = row;
        }
        ReleaseDC(area, screen);
        if (readable) {
            EXPECT_EQ(bands, 2);
            EXPECT_FALSE(edges);
        }
    }
    DeleteFileW(Wide(two_).c_str());
    Choose("List1", LBN_SELCHANGE, 0);
    // The third good picture brings the count to 3. The unreadable one has added nothing to it.
    Pump([&] { return window_->PreviewsShown() == 3; });
    Choose("List1", LBN_SELCHANGE, 1);
    // Checked without pumping in between: the notice for a missing file must be there when the
    // selection handler returns, not after a worker has answered.
    EXPECT_EQ(window_->PreviewBitmap(), nullptr);
    EXPECT_EQ(window_->PreviewNotice(), L"ファイルが\n見つかりません");
    // Half a second in which a decode started by mistake could still arrive and raise the count.
    Pump([] { return false; }, 500);
    EXPECT_EQ(window_->PreviewsShown(), 3);
    // The later steps use this file again, as wallpaper and as the picture to add.
    WriteBitmap(two_, RGB(240, 160, 200));

    Click(Control("Command8"));  // 切り替える
    EXPECT_EQ(platform_.desktop.Wallpapers(), std::vector<std::string>{"bitmap " + two_});

    Click(Control("Check1"));  // プレビュー off
    EXPECT_FALSE(window_->behaviour().PreviewOn());
    EXPECT_EQ(platform_.preferences.values["Tavric/QOVA/Preview"], "0");
    Click(Control("Check2"));  // start-up switch
    EXPECT_TRUE(window_->behaviour().StartupWanted());
    Click(Control("Check3"));  // a picture for each monitor
    EXPECT_TRUE(window_->behaviour().MonitorsWanted());
    EXPECT_EQ(Setting("QOVA", "Monitors"), "");  // stored at the close

    Click(Control("Command6"));  // 削除
    EXPECT_EQ(ListRows(Control("List1")), std::vector<std::string>{"夏の海.bmp"});
    EXPECT_EQ(Setting("標準", "2"), "");
    EXPECT_EQ(GetFocus(), Control("List1"));

    // 追加: the file dialog (scripted) owned by the window.
    platform_.dialogs.fileAnswer = two_ + std::string(2, '\0');
    Click(Control("Command1"));
    ASSERT_EQ(platform_.dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(platform_.dialogs.fileRequests[0].hwndOwner, reinterpret_cast<intptr_t>(Main()));
    EXPECT_EQ(ListRows(Control("List1")), (std::vector<std::string>{"夏の海.bmp", "桜.bmp"}));
    EXPECT_EQ(Setting("標準", "2"), two_);

    // クリア asks in a box owned by the window: No keeps, Yes clears.
    EXPECT_TRUE(ModalScript()
        .Then([&](HWND box) {
            EXPECT_EQ(GetWindow(box, GW_OWNER), Main());
            // A message box takes this command as a press of its No button. The step runs inside
            // the loop of the box, while the click that opened it is still waiting.
            SendMessageW(box, WM_COMMAND, IDNO, 0);
        })
        .Run([&] { Click(Control("Command4")); }));
    EXPECT_EQ(SendMessageW(Control("List1"), LB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(ModalScript().Then([](HWND box) { SendMessageW(box, WM_COMMAND, IDYES, 0); }).Run([&] {
        Click(Control("Command4"));
    }));
    EXPECT_EQ(SendMessageW(Control("List1"), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Setting("標準", "1"), "");
    // An empty list greys out 切り替える and ランダム設定.
    EXPECT_FALSE(IsWindowEnabled(Control("Command8")));
    EXPECT_FALSE(IsWindowEnabled(Control("Command2")));

    // The album selector loads the chosen album.
    Choose("Combo1", CBN_SELCHANGE, 1);
    EXPECT_EQ(window_->behaviour().SelectedAlbum(), 1);
    EXPECT_EQ(ListRows(Control("List1")), std::vector<std::string>{"桜.bmp"});
    EXPECT_TRUE(IsWindowEnabled(Control("Command8")));
    EXPECT_TRUE(IsWindowEnabled(Control("Command2")));

    // The album has just one picture, so the random choice can have only one outcome and the test
    // can name it.
    Click(Control("Command2"));  // ランダム設定
    EXPECT_EQ(platform_.desktop.Wallpapers().back(), "bitmap " + two_);
    EXPECT_EQ(Setting("QOVA", "Select"), "1");
    EXPECT_EQ(SendMessageW(Control("List1"), LB_GETCURSEL, 0, 0), 0);

    Click(Control("Command5"));  // 終了
    EXPECT_EQ(quits_, 1);
}

TEST_F(WindowWiringTest, ControlsStandAtTheirPlacesInTheMessageFontWithTheirTooltips) {
    OpenTwoPictures();
    const int dpi = static_cast<int>(GetDpiForWindow(Main()));
    RECT client;
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, layout::ToPixels(layout::kDeskTopBMP.width, dpi));
    EXPECT_EQ(client.bottom, layout::ToPixels(layout::kDeskTopBMP.height, dpi));
    for (const layout::Control& control : layout::kDeskTopBMP.controls) {
        HWND window = Control(control.name);
        // A panel exists in the layout alone and has no window. Its offset still counts for the
        // controls in it, as the sum below shows.
        if (control.kind == layout::Kind::Panel) {
            EXPECT_FALSE(window);
            continue;
        }
        SCOPED_TRACE(std::string(control.name));
        ASSERT_TRUE(window);
        int left = control.left, top = control.top;
        // Places in the table are relative to the parent, so the offsets are added up to the
        // window: a control at 10 in a panel at 100 stands at 110. The sum is scaled once, since
        // scaling each part could round differently.
        for (const layout::Control* parent = layout::Find(layout::kDeskTopBMP, control.parent); parent;
             parent = layout::Find(layout::kDeskTopBMP, parent->parent)) {
            left += parent->left;
            top += parent->top;
        }
        RECT place;
        GetWindowRect(window, &place);
        // Takes the rectangle as two points and turns them from screen into client coordinates,
        // the ones the layout uses.
        MapWindowPoints(nullptr, Main(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, layout::ToPixels(left, dpi));
        EXPECT_EQ(place.top, layout::ToPixels(top, dpi));
        // A width of 0 in the table gives no size to compare. A drop-down list is left out because
        // the control settles its own height from its font.
        if (control.width > 0 && control.kind != layout::Kind::DropDownList) {
            if (control.flags & layout::GrowsToCaption) EXPECT_GE(place.right - place.left, layout::ToPixels(control.width, dpi));
            else EXPECT_EQ(place.right - place.left, layout::ToPixels(control.width, dpi));
            EXPECT_EQ(place.bottom - place.top, layout::ToPixels(control.height, dpi));
        }
        if (!control.caption.empty()) EXPECT_EQ(win32view::WindowText(window), control.caption);
        // The size of the system's message font, in a face that draws both
        // scripts.
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi));
        const auto shown = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        LOGFONTW font{};
        GetObjectW(shown, sizeof font, &font);
        EXPECT_EQ(font.lfHeight, metrics.lfMessageFont.lfHeight);
        EXPECT_TRUE(platform::win32::DrawsAll(shown, platform::win32::kJapaneseSample));
        EXPECT_TRUE(platform::win32::DrawsAll(shown, platform::win32::kLatinSample));
    }
    // Moved to a monitor of 150 %: every place follows.
    RECT suggested;
    GetWindowRect(Main(), &suggested);
    // The rectangle passed is the present one, not one enlarged for 144 DPI. The client size
    // expected below therefore comes out only if the window works out its size from the layout.
    SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, layout::ToPixels(layout::kDeskTopBMP.width, 144));
    RECT button;
    GetWindowRect(Control("Command5"), &button);
    MapWindowPoints(nullptr, Main(), reinterpret_cast<POINT*>(&button), 2);
    const layout::Control& end = *layout::Find(layout::kDeskTopBMP, "Command5");
    EXPECT_EQ(button.left, layout::ToPixels(end.left, 144));
    EXPECT_EQ(button.bottom - button.top, layout::ToPixels(end.height, 144));

    // The frame lies under everything, or it would hide the controls in it.
    EXPECT_EQ(GetWindow(Control("Frame1"), GW_HWNDNEXT), nullptr);
    // The button type is a number in the low bits of the style, not a flag, so it is masked out
    // and compared whole.
    EXPECT_EQ(GetWindowLongPtrW(Control("Command1"), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

    HWND tips = nullptr;
    // A tooltip control is a top-level window, not a child, so it is looked for by class among the
    // windows of this thread. The callback captures nothing and gets the place for its result
    // through LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (lstrcmpW(name, TOOLTIPS_CLASSW) == 0) *reinterpret_cast<HWND*>(found) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    ASSERT_TRUE(tips);
    int withTooltip = 0;
    for (const layout::Control& control : layout::kDeskTopBMP.controls) {
        if (control.tooltip.empty()) continue;
        ++withTooltip;
        wchar_t text[128] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = Main();
        // The control's handle serves as the id of its tool. Together with the owner window it
        // must match what the window registered, or the text comes back empty.
        tool.uId = reinterpret_cast<UINT_PTR>(Control(control.name));
        tool.lpszText = text;
        SendMessageW(tips, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(Utf8(text), control.tooltip) << control.name;
    }
    // The loop proves that each expected tooltip is there; the equal count proves that there are
    // no others.
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), withTooltip);
}

// Whatever the code page (this test runs under 932 and 1252), at each
// DPI: the face the system ends up with draws every character of both
// scripts, and the version label, the widest Latin text, ends before
// 切り替える.
TEST_F(WindowWiringTest, TheWindowFontDrawsJapaneseAndLatinAtEveryDpi) {
    // Names that every code page holds.
    testing::WriteFileBytes(IniFile, "[QOVA]\nGroups=Standard,Summer\nSelect=0\n");
    // The helpers for opening are not used, as their album names are Japanese and would not
    // survive code page 1252.
    window_ = std::make_unique<DeskTopBMPWindow>();
    window_->Create();
    ShowWindow(window_->Handle(), SW_SHOW);
    Pump([] { return false; }, 200);
    // With the variable set, the run must really be under that code page, or the test would pass
    // without having tried it. Without the variable the code page of the machine is taken as it
    // is.
    if (const char* expected = std::getenv("HINATAMADO_CODE_PAGE")) ASSERT_EQ(GetACP(), std::stoul(expected));
    for (int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        HFONT font = platform::win32::CreateWindowFont(dpi);
        ASSERT_TRUE(font);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        // Gives the face the system actually picked, which may differ from the name that was asked
        // for.
        GetTextFaceW(dc, LF_FACESIZE, face);
        // The font leaves the device context before that is deleted, and lives on for the drawing
        // checks until DeleteObject below.
        SelectObject(dc, old);
        DeleteDC(dc);
        std::printf("code page %u, %d DPI: %s\n", GetACP(), dpi, Utf8(face).c_str());
        EXPECT_NE(face[0], L'\0');
        // A face with boxes for either would be no use, whatever its name.
        EXPECT_TRUE(platform::win32::DrawsAll(font, platform::win32::kJapaneseSample)) << Utf8(face);
        EXPECT_TRUE(platform::win32::DrawsAll(font, platform::win32::kLatinSample)) << Utf8(face);
        EXPECT_TRUE(platform::win32::DrawsAll(font, Wide("パソコン起動時に壁紙を替える(&L) Version 4.01 夏の海.bmp")));
        DeleteObject(font);

        RECT suggested;
        GetWindowRect(Main(), &suggested);
        SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        for (std::string_view name : {"Check2", "Check3", "Label2", "Combo1", "Command8"}) {
            const auto shown = reinterpret_cast<HFONT>(SendMessageW(Control(name), WM_GETFONT, 0, 0));
            EXPECT_TRUE(platform::win32::DrawsAll(shown, platform::win32::kJapaneseSample)) << name;
            EXPECT_TRUE(platform::win32::DrawsAll(shown, platform::win32::kLatinSample)) << name;
        }
        RECT version, change;
        GetWindowRect(Control("Label2"), &version);
        GetWindowRect(Control("Command8"), &change);
        EXPECT_LE(version.right, change.left);
        // A label of no width would pass the line above without showing anything, so it must have
        // some.
        EXPECT_GT(version.right, version.left);
    }
}

// Every window: the program's icon in its caption and task bar button, a
// close box, neither a minimise nor a maximise button, a fixed size.
TEST_F(WindowWiringTest, EveryWindowHasTheProgramIconAndOnlyACloseBox) {
    OpenTwoPictures();
    Choose("List1", LBN_SELCHANGE, 0);
    std::vector<std::string> checked;
    // Used on the main window and, from inside their loops, on the dialogs. Collecting the
    // captions lets the last line of the test prove that both dialogs opened, and in which order.
    auto check = [&](HWND window) {
        const std::string caption = win32view::WindowText(window);
        checked.push_back(caption);
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << caption;
        // All bits of the mask must be set, hence the comparison with the mask; a plain test for
        // non-zero would be content with one of them.
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU) << caption;
        EXPECT_TRUE(SendMessageW(window, WM_GETICON, ICON_BIG, 0)) << caption;
        EXPECT_TRUE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)) << caption;
    };
    check(Main());
    for (std::string_view opener : {"Command7", "Command3"})
        EXPECT_TRUE(ModalScript()
            .Then([&](HWND dialog) {
                check(dialog);
                SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            })
            .Run([&] { Click(Control(opener)); }));
    EXPECT_EQ(checked, (std::vector<std::string>{"ひなたまど 壁紙設定", "壁紙表示の設定", "アルバムの編集"}));
}

TEST_F(WindowWiringTest, PreviewClickShowsTheFullScreenViewOverTheMonitor) {
    // The colour expected beside the picture: "#123456" has to come out as RGB(0x12, 0x34, 0x56).
    platform_.desktop.log.backgroundColour = "#123456";
    OpenTwoPictures();
    Choose("List1", LBN_SELCHANGE, 0);
    SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control("Image1")), STN_CLICKED),
                 reinterpret_cast<LPARAM>(Control("Image1")));
    HWND view = FindWindowW(L"HinatamadoView", nullptr);
    ASSERT_TRUE(view);
    // The view is up at once; its picture follows from the worker.
    EXPECT_EQ(window_->FullScreenPicturesShown(), 0);
    Pump([&] { return window_->FullScreenPicturesShown() == 1; });
    EXPECT_EQ(window_->FullScreenPicturesShown(), 1);
    EXPECT_EQ(GetWindow(view, GW_OWNER), Main());
    EXPECT_EQ(GetWindowLongPtrW(view, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    RECT area;
    GetWindowRect(view, &area);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    // rcMonitor is the whole monitor, unlike rcWork, so the view has to cover the task bar too.
    EXPECT_TRUE(EqualRect(&area, &monitor.rcMonitor));
    UpdateWindow(view);
    HDC screen = GetDC(view);
    // The picture is 8 x 8 and shown unscaled from the top left corner: (2, 2) lies on it, (100,
    // 100) on the background.
    const COLORREF corner = GetPixel(screen, 2, 2);
    const COLORREF beside = GetPixel(screen, 100, 100);  // beyond the 8 x 8 picture
    ReleaseDC(view, screen);
    if (corner != CLR_INVALID) {
        EXPECT_EQ(corner, RGB(30, 90, 200));
        EXPECT_EQ(beside, RGB(0x12, 0x34, 0x56));
    }
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(IsWindow(view));
}

// A picture the view cannot show: its box would lie under the full-screen
// window, so the view goes first and the box comes up in front with the
// focus.
TEST_F(WindowWiringTest, TheFullScreenViewsRefusalComesInFrontWithTheFocus) {
    const std::string broken = folder_ / "読めない.bmp";
    testing::WriteFileBytes(broken, "not a picture at all");
    Open("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=" + broken + "\n");
    Choose("List1", LBN_SELCHANGE, 0);
    Pump([] { return false; }, 300);  // the preview's own notice
    HWND box = nullptr, viewWhileBoxShown = nullptr, front = nullptr, focus = nullptr;
    bool focusInBox = false;
    EXPECT_TRUE(ModalScript()
        .Then([&](HWND shown) {
            box = shown;
            viewWhileBoxShown = FindWindowW(L"HinatamadoView", nullptr);
            front = GetForegroundWindow();
            focus = GetFocus();
            // In a message box it is usually the button that has the focus, so a child of the box
            // counts as well.
            focusInBox = focus == shown || IsChild(shown, focus);
            SendMessageW(shown, WM_COMMAND, IDOK, 0);
        })
        .Run([&] {
            SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control("Image1")), STN_CLICKED),
                         reinterpret_cast<LPARAM>(Control("Image1")));
            // The view must first have come up, or finding none while the box is shown would prove
            // nothing. A failed ASSERT leaves this lambda only, not the test.
            ASSERT_TRUE(FindWindowW(L"HinatamadoView", nullptr));
            // The worker's failure is handled in this loop, so the box opens from within it. The
            // step sets box while answering, and that ends the wait.
            Pump([&] { return box != nullptr; });
        }));
    ASSERT_TRUE(box);
    EXPECT_EQ(viewWhileBoxShown, nullptr);
    EXPECT_EQ(front, box);
    EXPECT_TRUE(focusInBox);
    ASSERT_FALSE(platform_.dialogs.shown.empty());
    EXPECT_NE(platform_.dialogs.shown.back().text.find("読めない.bmp"), std::string::npos);
}

TEST_F(WindowWiringTest, TabOrderAccessKeysAndEnter) {
    OpenTwoPictures();
    EXPECT_EQ(FocusName(), "Combo1");
    std::vector<std::string> visited;
    // The name is noted before each Tab, so the list starts with the first focus, and one full
    // round ends where it began.
    for (size_t i = 0; i < layout::kDeskTopBMP.tabOrder.size(); ++i) {
        visited.push_back(FocusName());
        Press(Main(), VK_TAB);
    }
    EXPECT_EQ(visited, std::vector<std::string>(layout::kDeskTopBMP.tabOrder.begin(),
                                                layout::kDeskTopBMP.tabOrder.end()));
    EXPECT_EQ(FocusName(), "Combo1");  // round again

    AccessKey(Main(), L'p');  // 画像ファイル(&P)
    EXPECT_EQ(FocusName(), "List1");
    AccessKey(Main(), L'a');  // アルバム(&A)
    EXPECT_EQ(FocusName(), "Combo1");
    // On a check box an access key does more than move the focus: the dialog manager also presses
    // it, so the switch flips as with a click.
    AccessKey(Main(), L'l');  // パソコン起動時に壁紙を替える(&L)
    EXPECT_TRUE(window_->behaviour().StartupWanted());

    // Enter presses 追加, the default button.
    SetFocus(Control("List1"));
    Press(Main(), VK_RETURN);
    EXPECT_EQ(platform_.dialogs.fileRequests.size(), 1u);
    // Esc does nothing: the window has no cancel button.
    Press(Main(), VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(Main()));
}

TEST_F(WindowWiringTest, ScheduleDialogShowsValidatesAndAnswers) {
    // Three parts between commas: 12 and 24 fill Text1 and Text2, the empty middle leaves the
    // hours off, and the last part starts with the states of Check4(0) and Check4(1), where 2
    // shows as undetermined and 1 as ticked.
    OpenTwoPictures("12/24,,2/1/0/0/0/0/0");
    Choose("List1", LBN_SELCHANGE, 0);
    const layout::Window& table = layout::kPicSet;
    // The dialog numbers its controls from 100 in the order of the table, so the third entry has
    // id 102. An unknown name gives 0.
    auto id = [&](std::string_view name) {
        int at = 100;
        for (const layout::Control& control : table.controls) {
            if (control.name == name) return at;
            ++at;
        }
        return 0;
    };
    auto check = [&](HWND dialog, std::string_view name) {
        return static_cast<int>(SendMessageW(Child(dialog, id(name)), BM_GETCHECK, 0, 0));
    };
    EXPECT_TRUE(ModalScript()
        .Then([&](HWND dialog) {
            EXPECT_EQ(GetWindow(dialog, GW_OWNER), Main());
            EXPECT_EQ(win32view::WindowText(dialog), "壁紙表示の設定");
            EXPECT_EQ(check(dialog, "Check1"), BST_CHECKED);
            EXPECT_EQ(win32view::WindowText(Child(dialog, id("Text1"))), "12");
            EXPECT_EQ(win32view::WindowText(Child(dialog, id("Text2"))), "24");
            EXPECT_FALSE(IsWindowEnabled(Child(dialog, id("Text3"))));
            // The words of a part switched off grey with its boxes.
            EXPECT_FALSE(IsWindowEnabled(Child(dialog, id("Label3"))));
            EXPECT_FALSE(IsWindowEnabled(Child(dialog, id("Label4"))));
            EXPECT_TRUE(IsWindowEnabled(Child(dialog, id("Label1"))));
            EXPECT_EQ(check(dialog, "Check3"), BST_CHECKED);
            EXPECT_EQ(check(dialog, "Check4(0)"), BST_INDETERMINATE);
            EXPECT_EQ(check(dialog, "Check4(1)"), BST_CHECKED);
            // Clicks give ticked and clear only.
            Click(Child(dialog, id("Check4(0)")));
            EXPECT_EQ(check(dialog, "Check4(0)"), BST_CHECKED);
            Click(Child(dialog, id("Check4(0)")));
            EXPECT_EQ(check(dialog, "Check4(0)"), BST_UNCHECKED);
            Click(Child(dialog, id("Check4(1)")));
            EXPECT_EQ(check(dialog, "Check4(1)"), BST_UNCHECKED);
            // The hours switched on and left empty: OK is refused in a box.
            Click(Child(dialog, id("Check2")));
            EXPECT_TRUE(IsWindowEnabled(Child(dialog, id("Text3"))));
            EXPECT_TRUE(IsWindowEnabled(Child(dialog, id("Label3"))));
            // This click waits until the refusal box is closed, so the next step runs while this
            // one is still unfinished. The dialog stays open for the step after that.
            Click(Child(dialog, id("Command1")));
        })
        .Then([&](HWND box) {
            EXPECT_EQ(win32view::WindowText(box), "設定");
            // 0xFFFF is the id Windows gives the text in a message box.
            EXPECT_EQ(win32view::WindowText(Child(box, 0xFFFF)), "必要な数値を入力してください");
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        })
        .Then([&](HWND dialog) {
            SetWindowTextW(Child(dialog, id("Text3")), L"9");  // typed
            SetWindowTextW(Child(dialog, id("Text4")), L"17");
            SetFocus(Child(dialog, id("Text4")));
            Press(dialog, VK_RETURN);  // OK is the default button
        })
        .Run([&] { Click(Control("Command7")); }));
    // The untouched date stays, the typed hours come out as 9-17, and the two boxes cleared by
    // clicks turn 2/1 into 0/0.
    EXPECT_EQ(Setting("標準", "1"), one_ + "<<12/24,9-17,0/0/0/0/0/0/0");

    // Esc, the cancel button and the close box change nothing.
    const std::function<void(HWND)> closers[] = {
        [](HWND dialog) { Press(dialog, VK_ESCAPE); },
        [&](HWND dialog) {
            Click(Child(dialog, id("Check1")));
            Click(Child(dialog, id("Command2")));
        },
        [&](HWND dialog) {
            Click(Child(dialog, id("Check1")));
            SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        },
    };
    for (const auto& closer : closers) {
        EXPECT_TRUE(ModalScript().Then(closer).Run([&] {
            // A double-click on the list opens the dialog too.
            SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control("List1")), LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(Control("List1")));
        }));
        EXPECT_EQ(Setting("標準", "1"), one_ + "<<12/24,9-17,0/0/0/0/0/0/0");
    }
}

TEST_F(WindowWiringTest, AlbumEditorStoresOnEscAndDiscardsOnTheCloseBox) {
    OpenTwoPictures();
    // Gives two steps, because the click in the first opens the input box and does not return
    // until the second has answered it. The name is captured by value, as the steps run after this
    // function has returned.
    auto addThroughInputBox = [&](const std::wstring& name) {
        return std::vector<ModalScript::Step>{
            [](HWND editor) { Click(Child(editor, 101)); },  // 追加
            [name](HWND input) {
                // The edit field is found by its class, so the test does not depend on the ids
                // inside the input box.
                HWND edit = FindWindowExW(input, nullptr, WC_EDITW, nullptr);
                SetWindowTextW(edit, name.c_str());
                SendMessageW(input, WM_COMMAND, IDOK, 0);
            },
        };
    };
    ModalScript script;
    for (auto& step : addThroughInputBox(L"夏休み")) script.Then(step);
    EXPECT_TRUE(script
        .Then([&](HWND editor) {
            EXPECT_EQ(win32view::WindowText(editor), "アルバムの編集");
            EXPECT_EQ(ListRows(Child(editor, 100)), (std::vector<std::string>{"標準", "旅行", "夏休み"}));
            Press(editor, VK_ESCAPE);  // stores
        })
        .Run([&] { Click(Control("Command3")); }));
    EXPECT_EQ(Setting("QOVA", "Groups"), "標準,旅行,夏休み");
    // The selector of the main window has taken over the new album without being reopened.
    EXPECT_EQ(SendMessageW(Control("Combo1"), CB_GETCOUNT, 0, 0), 3);

    ModalScript discard;
    discard.Then([](HWND editor) {
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(100, LBN_SELCHANGE), 0);  // nothing chosen yet
        SendMessageW(Child(editor, 100), LB_SETCURSEL, 1, 0);
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(100, LBN_SELCHANGE), reinterpret_cast<LPARAM>(Child(editor, 100)));
        Click(Child(editor, 102));  // 削除
        // The album is gone from the editor's list, yet the settings checked after the run still
        // hold all three: changes stay in the dialog until it stores them.
        EXPECT_EQ(ListRows(Child(editor, 100)), (std::vector<std::string>{"標準", "夏休み"}));
        SendMessageW(editor, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_TRUE(discard.Run([&] { Click(Control("Command3")); }));
    EXPECT_EQ(Setting("QOVA", "Groups"), "標準,旅行,夏休み");
}

TEST_F(WindowWiringTest, FilesDroppedOnTheListAreAddedWithTheCopyEffect) {
    OpenTwoPictures();
    // The test calls the methods of the drop target itself, in the order OLE would during a drag,
    // so no mouse has to be moved.
    IDropTarget* target = window_->DropTarget("List1");
    ASSERT_TRUE(target);
    // The list is the window registered for drops, as the table says: the
    // controls that take drops and no other.
    EXPECT_EQ(RegisterDragDrop(Control("List1"), target), DRAGDROP_E_ALREADYREGISTERED);
    for (const layout::Control& control : layout::kDeskTopBMP.controls)
        EXPECT_EQ(window_->DropTarget(control.name) != nullptr, (control.flags & layout::AcceptsDrops) != 0)
            << control.name;

    const std::string notes = folder_ / "メモ.txt";
    testing::WriteFileBytes(notes, "text");
    // The text file stands between the two pictures, so leaving it out must not end the list early
    // or change the order.
    FileListObject files({two_, notes, one_});
    FileListObject text({}, false);
    // allowed is what the source permits. A source that permits moving alone is refused, as is one
    // without a file list, even though it allows copying.
    struct Case {
        IDataObject* data;
        DWORD allowed, effect;
    } cases[] = {
        {&files, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY},
        {&files, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {&text, DROPEFFECT_COPY, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        DWORD effect = c.allowed;
        EXPECT_EQ(target->DragEnter(c.data, MK_LBUTTON, {10, 10}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        // The effect is read and written: it goes in as what the source permits and comes back as
        // the target's choice. Without setting it again, DragOver would see the narrowed value
        // from DragEnter.
        effect = c.allowed;
        target->DragOver(MK_LBUTTON, {12, 12}, &effect);
        EXPECT_EQ(effect, c.effect);
        target->DragLeave();
    }
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&files, MK_LBUTTON, {10, 10}, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The key state is 0 because the drop happens when the mouse button has been released.
    EXPECT_EQ(target->Drop(&files, 0, {10, 10}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    // The two pictures are added in the order of the drop, and being in the album already does not
    // keep them out. The text file is skipped, so the new entries are 3 and 4.
    EXPECT_EQ(ListRows(Control("List1")), (std::vector<std::string>{"夏の海.bmp", "桜.bmp", "桜.bmp", "夏の海.bmp"}));
    EXPECT_EQ(Setting("標準", "4"), one_);
}

TEST_F(WindowWiringTest, ClosingWritesTheShortcutAndTheSelection) {
    OpenTwoPictures();
    Choose("Combo1", CBN_SELCHANGE, 1);
    Click(Control("Check2"));
    Click(Control("Check3"));
    // Sent, not posted: when the call returns the window is gone, and what it stores can be read
    // at once.
    SendMessageW(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(Main()));
    EXPECT_EQ(Setting("QOVA", "Select"), "1");
    EXPECT_EQ(Setting("QOVA", "Monitors"), "1");
    const std::string entry = StartupShortcutPath();
    // The shortcut read back through the shell's own link object.
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    EXPECT_EQ(file->Load(Wide(entry).c_str(), STGM_READ), S_OK);
    wchar_t target[MAX_PATH] = {};
    link->GetPath(target, MAX_PATH, nullptr, 0);
    // The path of the test program differs from machine to machine, so just its being an .exe is
    // checked.
    EXPECT_NE(std::wstring(target).find(L".exe"), std::wstring::npos);
    // Creating the link and asking it for IPersistFile each took a reference, so both are given
    // back.
    file->Release();
    link->Release();
}

TEST_F(WindowWiringTest, TheEndOfTheSessionStoresAsACloseWould) {
    OpenTwoPictures();
    Choose("Combo1", CBN_SELCHANGE, 1);
    EXPECT_EQ(SendMessageW(Main(), WM_QUERYENDSESSION, 0, 0), TRUE);
    // TRUE means that the session really ends. The process may be stopped once this message has
    // been answered, so the settings must be written before it returns, without waiting for a
    // close.
    SendMessageW(Main(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(Setting("QOVA", "Select"), "1");
}

}  // namespace
}  // namespace hinatamado
