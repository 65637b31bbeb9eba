#include <algorithm>
#include <vector>

#include "platform/NativeFacilities.h"
#include "platform/Texts.h"
#include "platform/win32/Com.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowFont.h"

// After the program's headers: the system's macros (MB_OK, AD_APPLY_ALL,
// CSIDL_STARTUP) would rewrite the constants declared there.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

// The facility's methods carry the system's names; these are macros there.
#undef MessageBox
#undef SHBrowseForFolder
#undef SHGetPathFromIDList

namespace hinatamado::platform::win32 {
namespace {

// A handle of 0 becomes a null HWND, which means no owner.
HWND Window(intptr_t handle) { return reinterpret_cast<HWND>(handle); }

// --- The input box: a dialog template built in memory, texts set as UTF-16.

constexpr WORD kPromptId = 101;
constexpr WORD kEntryId = 102;

// Shared by InputBox and InputBoxProc: title and prompt go in, while text goes in as the start
// value and comes out as the answer.
struct InputBoxTexts {
    std::wstring title, prompt, text;
};

// Builds a dialog template as a run of 16-bit words. The system reads it by position, so the calls
// must follow the template's field order exactly.
class TemplateWriter {
public:
    // Each item must start on a 32-bit boundary, which is an even count of words: after 27 words
    // one zero is added.
    void Align() {
        while (words_.size() % 2) words_.push_back(0);
    }
    void Word(WORD w) { words_.push_back(w); }
    // Low word first, as a 32-bit value lies in memory on Windows: 0x00010002 is written as
    // 0x0002, 0x0001.
    void Dword(DWORD d) {
        words_.push_back(LOWORD(d));
        words_.push_back(HIWORD(d));
    }
    void Text(const wchar_t* text) {
        for (; *text; ++text) words_.push_back(static_cast<WORD>(*text));
        words_.push_back(0);
    }
    // Appends one control; position and size are in dialog units, which scale with the dialog's
    // font. The item count in the template's header must match the number of these calls.
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);  // extended style
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        // 0xFFFF announces that the class follows as a predefined atom instead of a string.
        Word(0xFFFF);
        Word(classAtom);
        Word(0);  // no title: set at WM_INITDIALOG
        Word(0);  // no creation data
    }
    // Points into the vector, so a later write may invalidate it; take it once the template is
    // complete.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<WORD> words_;
};

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

// Returns TRUE for a message it has handled and FALSE to leave the rest to the system's dialog
// handling.
INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* texts = reinterpret_cast<InputBoxTexts*>(lParam);
        // Kept with the dialog because later messages do not carry the pointer; the IDOK branch
        // reads it back.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetWindowTextW(dialog, texts->title.c_str());
        SetDlgItemTextW(dialog, kPromptId, texts->prompt.c_str());
        SetDlgItemTextW(dialog, kEntryId, texts->text.c_str());
        // The local pointer does not hide the namespace of the same name, since a name before ::
        // is looked up only among namespaces and types.
        SetDlgItemTextW(dialog, IDOK, Wide(texts::kOkButton).c_str());
        SetDlgItemTextW(dialog, IDCANCEL, Wide(texts::kCancelButton).c_str());
        HWND entry = GetDlgItem(dialog, kEntryId);
        // Selects the whole start text, so typing replaces it.
        SendMessageW(entry, EM_SETSEL, 0, -1);
        SetFocus(entry);
        return FALSE;  // the focus is set
    }
    case WM_COMMAND:
        // The Enter key arrives here as IDOK through the default button; Escape and the close box
        // arrive as IDCANCEL.
        if (LOWORD(wParam) == IDOK) {
            auto* texts = reinterpret_cast<InputBoxTexts*>(GetWindowLongPtrW(dialog, DWLP_USER));
            HWND entry = GetDlgItem(dialog, kEntryId);
            // One more than the length, for the NUL that GetWindowTextW writes. The reported
            // length may be larger than the text, so the resize uses the count actually copied.
            std::wstring text(static_cast<size_t>(GetWindowTextLengthW(entry)) + 1, L'\0');
            text.resize(static_cast<size_t>(GetWindowTextW(entry, text.data(), static_cast<int>(text.size()))));
            texts->text = std::move(text);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// --- The file dialogs: the ANSI structure, texts converted at its edge.

// A character the code page cannot hold comes back from the ANSI dialogs as
// "?", which no file name contains; it is kept as a replacement character so
// that the store refuses the path rather than keep one that names no file.
std::string FromDialogAnsi(std::string_view ansi) {
    std::string text = FromAnsi(ansi);
    std::string marked;
    marked.reserve(text.size());
    // Going byte by byte is enough, as no byte of a multi-byte UTF-8 character equals "?". The
    // mark takes three bytes, so "a?b" grows from 3 to 5.
    for (char c : text) {
        if (c == '?') marked += "\xEF\xBF\xBD";
        else marked += c;
    }
    return marked;
}

// The UTF-8 buffer's start text in ANSI form, NUL padded to `size` bytes; an
// empty buffer when it cannot be represented or does not fit.
std::vector<char> AnsiBuffer(const std::string& utf8Buffer, uint32_t size) {
    // The two extra bytes lie beyond the size the dialog is told, so UsedPart finds a double NUL
    // even in a completely filled buffer.
    std::vector<char> buffer(size + 2, '\0');
    // Cuts the NUL padding off: c_str() ends at the first NUL.
    std::string start(utf8Buffer.c_str());
    if (auto ansi = ToAnsi(start); ansi && ansi->size() < size) std::copy(ansi->begin(), ansi->end(), buffer.begin());
    return buffer;
}

// Up to, not including, the first double NUL, NULs inside kept.
std::string_view UsedPart(const std::vector<char>& buffer) {
    std::string_view all(buffer.data(), buffer.size());
    // The length 2 is needed: built from the literal alone, the view would be empty and match at
    // position 0. For "C:\pics", NUL, "a.jpg", NUL, NUL the part kept ends after "a.jpg".
    size_t end = all.find(std::string_view("\0\0", 2));
    return all.substr(0, end == std::string_view::npos ? all.size() : end);
}

std::string PaddedResult(std::string_view ansiUsed, uint32_t size) {
    std::string result = FromDialogAnsi(ansiUsed);
    // UTF-8 can outgrow the ANSI size, so the result is enlarged rather than cut, with at least
    // two NULs at its end. For size 256, a 300 byte result becomes 302 bytes and a 20 byte one
    // 256.
    result.resize(std::max<size_t>(size, result.size() + 2), '\0');
    return result;
}

// Shows the open or save dialog for the program's structure. A cancel and a failed dialog both
// return false and leave `ofn` unchanged; otherwise the filter index, the file buffer and, if
// requested, the file title are written back.
bool RunFileDialog(OpenFileName& ofn, bool save) {
    std::string filter;
    // The conversion keeps the NULs between the filter's parts. The NUL added here and the
    // string's own terminator close the list; the filter stays empty only when the code page
    // cannot hold it, and then none is shown.
    if (auto converted = ToAnsi(ofn.lpstrFilter)) filter = *converted + std::string(1, '\0');
    std::vector<char> file = AnsiBuffer(ofn.lpstrFile, ofn.nMaxFile);
    std::vector<char> fileTitle = AnsiBuffer(ofn.lpstrFileTitle, ofn.nMaxFileTitle);
    // A folder, title or extension that cannot be represented is dropped rather than failing the
    // dialog.
    std::string initialDir = ToAnsi(ofn.lpstrInitialDir).value_or("");
    std::string title = ToAnsi(ofn.lpstrTitle).value_or("");
    std::string defExt = ToAnsi(ofn.lpstrDefExt).value_or("");

    OPENFILENAMEA native{};
    native.lStructSize = sizeof native;  // 152 on x64: the 32-bit 76 is refused there
    native.hwndOwner = Window(ofn.hwndOwner);
    native.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    native.nFilterIndex = ofn.nFilterIndex;
    native.lpstrFile = file.data();
    native.nMaxFile = ofn.nMaxFile;
    native.lpstrFileTitle = ofn.nMaxFileTitle ? fileTitle.data() : nullptr;
    native.nMaxFileTitle = ofn.nMaxFileTitle;
    native.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    native.lpstrTitle = title.empty() ? nullptr : title.c_str();
    native.Flags = ofn.Flags;
    // An empty extension and no extension differ for the system ("" against null), hence the
    // separate flag.
    native.lpstrDefExt = ofn.hasDefExt ? defExt.c_str() : nullptr;

    BOOL confirmed = save ? GetSaveFileNameA(&native) : GetOpenFileNameA(&native);
    if (!confirmed) return false;
    ofn.nFilterIndex = native.nFilterIndex;
    ofn.lpstrFile = PaddedResult(UsedPart(file), ofn.nMaxFile);
    if (ofn.nMaxFileTitle) ofn.lpstrFileTitle = PaddedResult(std::string_view(fileTitle.data()), ofn.nMaxFileTitle);
    return true;
}

// --- The folder browser: its callback forwarded to the program's one.

struct BrowseCall {
    BrowseCallback callback;
};
// Per thread, as the browser calls back on the thread that opened it. It points at a local of
// SHBrowseForFolder.
thread_local const BrowseCall* activeBrowse = nullptr;

int CALLBACK ForwardBrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
    // The callback travels by this pointer because the browser's data value already carries the
    // caller's own lParam.
    if (!activeBrowse || !activeBrowse->callback) return 0;
    return activeBrowse->callback(reinterpret_cast<intptr_t>(window), message, lParam, data);
}

// --- The message box: the system's, its buttons named in Japanese. Windows
// names them in the system's language (Yes and No on a Western one), beside
// the program's Japanese text.

thread_local HHOOK boxHook = nullptr;
thread_local HFONT boxFont = nullptr;

// The system draws the box's text in its message font, which on some
// systems has no Japanese, or (a prefix made in Japanese, run in a Western
// code page) no Latin letters: there the text goes in the windows' font,
// and the box grows to hold it where that font needs more room.
void DrawBoxTextInBothScripts(HWND box) {
    HWND text = GetDlgItem(box, 0xFFFF);
    if (!text) return;
    const int length = GetWindowTextLengthW(text);
    std::wstring words(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(text, words.data(), length + 1);
    words.resize(static_cast<size_t>(length));
    // Line breaks and tabs are drawn by no glyph.
    std::wstring visible;
    for (wchar_t c : words)
        if (c >= L' ') visible += c;
    auto* shown = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
    if (!shown || DrawsAll(shown, visible)) return;
    boxFont = CreateWindowFont(static_cast<int>(GetDpiForWindow(box)));
    if (!boxFont || !DrawsAll(boxFont, visible)) return;
    RECT place;
    GetWindowRect(text, &place);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    RECT needed{0, 0, place.right - place.left, 0};
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, boxFont);
    DrawTextW(dc, words.c_str(), length, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    const int wider = std::max(0, static_cast<int>(needed.right - (place.right - place.left)));
    const int taller = std::max(0, static_cast<int>(needed.bottom - (place.bottom - place.top)));
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont), FALSE);
    SetWindowPos(text, nullptr, 0, 0, place.right - place.left + wider, place.bottom - place.top + taller,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!wider && !taller) return;
    // The buttons below the text move down with it, and keep their places
    // across the wider box.
    for (HWND child = GetWindow(text, GW_HWNDFIRST); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[16] = {};
        GetClassNameW(child, kind, 16);
        if (child == text || lstrcmpiW(kind, L"Button") != 0) continue;
        RECT button;
        GetWindowRect(child, &button);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
        SetWindowPos(child, nullptr, button.left + wider / 2, button.top + taller, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT frame;
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, frame.left - wider / 2, frame.top - taller / 2, frame.right - frame.left + wider,
                 frame.bottom - frame.top + taller, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK NameBoxButtons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        auto* box = reinterpret_cast<HWND>(wParam);
        DrawBoxTextInBothScripts(box);
        const struct {
            int id;
            const char* text;
        } buttons[] = {{IDYES, texts::kYesButton}, {IDNO, texts::kNoButton}, {IDOK, texts::kOkButton},
                       {IDCANCEL, texts::kCancelButton}};
        for (const auto& button : buttons)
            if (HWND control = GetDlgItem(box, button.id)) SetWindowTextW(control, Wide(button.text).c_str());
        // The box's own buttons are named once; a box it opens is not ours.
        UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32Dialogs final : public Dialogs {
public:
    int MessageBox(intptr_t owner, const std::string& text, const std::string& caption, uint32_t style) override {
        boxHook = SetWindowsHookExW(WH_CBT, NameBoxButtons, nullptr, GetCurrentThreadId());
        const int answer = MessageBoxW(Window(owner), Wide(text).c_str(), Wide(caption).c_str(), style);
        if (boxHook) UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
        if (boxFont) DeleteObject(boxFont);
        boxFont = nullptr;
        return answer;
    }

    bool InputBox(intptr_t owner, const std::string& prompt, const std::string& title, std::string& text) override {
        TemplateWriter writer;
        writer.Dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        writer.Dword(0);
        // Must equal the number of Item calls below, or the system reads the template wrongly.
        writer.Word(4);  // items
        writer.Word(0);
        writer.Word(0);
        writer.Word(250);
        writer.Word(78);
        writer.Word(0);  // no menu
        writer.Word(0);  // the dialog class
        writer.Word(0);  // title set at WM_INITDIALOG
        // Point size and typeface are read here because the style holds DS_SETFONT.
        writer.Word(9);
        writer.Text(L"MS UI Gothic");
        // The order of the items is the tab order. OK is the first tab stop, so InputBoxProc moves
        // the focus to the entry itself.
        writer.Item(SS_LEFT, 7, 7, 180, 40, kPromptId, kStatic);
        writer.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 193, 7, 50, 14, IDOK, kButton);
        writer.Item(BS_PUSHBUTTON | WS_TABSTOP, 193, 25, 50, 14, IDCANCEL, kButton);
        writer.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 55, 236, 14, kEntryId, kEdit);
        InputBoxTexts texts{Wide(title), Wide(prompt), Wide(text)};
        // Modal, so the template and the texts in this frame outlive the dialog. A failure to open
        // gives 0 or -1, which counts as a cancel below and leaves `text` as it was.
        INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), writer.Get(), Window(owner), InputBoxProc,
                                                 reinterpret_cast<LPARAM>(&texts));
        if (answer != IDOK) return false;
        text = Utf8(texts.text);
        return true;
    }

    void SetBusyPointer(bool busy) override { SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW)); }

    bool GetOpenFileNameA(OpenFileName& ofn) override { return RunFileDialog(ofn, false); }
    bool GetSaveFileNameA(OpenFileName& ofn) override { return RunFileDialog(ofn, true); }

    std::unique_ptr<ItemIdList> SHBrowseForFolder(const BrowseInfo& bi) override {
        EnsureComApartment();
        std::wstring title = Wide(bi.lpszTitle);
        wchar_t displayName[MAX_PATH] = {};
        BROWSEINFOW native{};
        native.hwndOwner = Window(bi.hwndOwner);
        native.pidlRoot = reinterpret_cast<PCIDLIST_ABSOLUTE>(bi.pidlRoot);
        native.pszDisplayName = displayName;
        native.lpszTitle = title.empty() ? nullptr : title.c_str();
        native.ulFlags = bi.ulFlags;
        native.lpfn = bi.lpfn ? ForwardBrowseCallback : nullptr;
        native.lParam = bi.lParam;
        BrowseCall call{bi.lpfn};
        // Saved and put back, so a browser opened from within another one's callback does not cut
        // off the outer one.
        const BrowseCall* outer = activeBrowse;
        activeBrowse = &call;
        PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&native);
        activeBrowse = outer;
        if (!list) return nullptr;
        auto item = std::make_unique<ItemIdList>();
        wchar_t path[MAX_PATH] = {};
        // An item without a file system path keeps an empty one, which SHGetPathFromIDList then
        // refuses.
        if (SHGetPathFromIDListW(list, path)) item->path = Utf8(path);
        // The caller owns the returned list; the path has been copied out, so it can go now.
        CoTaskMemFree(list);
        if (bi.pszDisplayName) *bi.pszDisplayName = Utf8(displayName);
        return item;
    }

    bool SHGetPathFromIDList(const ItemIdList& item, std::string& buffer) override {
        if (item.path.empty()) return false;
        // UTF-8 takes more bytes than the ANSI form the size was made for.
        if (buffer.size() < item.path.size() + 1) buffer.resize(item.path.size() + 1, '\0');
        std::copy(item.path.begin(), item.path.end(), buffer.begin());
        buffer[item.path.size()] = '\0';
        return true;
    }

    intptr_t SendMessageA(intptr_t hwnd, uint32_t msg, intptr_t wParam, intptr_t lParam) override {
        // A nonzero wParam means lParam is a path string, here UTF-8, which goes out in the wide
        // form so that characters outside the code page survive. With wParam 0 it is an item list
        // and is passed on unchanged.
        if (msg == BFFM_SETSELECTIONA && wParam && lParam) {
            std::wstring path = Wide(reinterpret_cast<const char*>(lParam));
            // The :: is required, as the method's own name hides the system's function. The send
            // returns after the message is handled, so `path` lives long enough.
            return ::SendMessageW(Window(hwnd), BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
        }
        return ::SendMessageA(Window(hwnd), msg, static_cast<WPARAM>(wParam), lParam);
    }
};

}  // namespace
}  // namespace hinatamado::platform::win32

namespace hinatamado::platform {
std::unique_ptr<Dialogs> CreateNativeDialogs() { return std::make_unique<win32::Win32Dialogs>(); }
}  // namespace hinatamado::platform
