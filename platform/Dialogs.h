#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace hinatamado::platform {

// Message box styles and answers, with the system's own values.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Option bits of the file dialogs, with the system's own values.
inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr uint32_t OFN_NOCHANGEDIR = 0x8;
inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr uint32_t OFN_EXPLORER = 0x80000;

// Folder browser: options, the callback's messages and the selection message.
inline constexpr uint32_t BIF_RETURNONLYFSDIRS = 0x1;
inline constexpr uint32_t BFFM_INITIALIZED = 1;
inline constexpr uint32_t BFFM_SETSELECTIONA = 0x466;

// Shaped like the file dialogs' OPENFILENAME (its 76-byte form). Texts are
// UTF-8; a "null" text is an empty one unless said otherwise.
struct OpenFileName {
    uint32_t lStructSize = 76;
    intptr_t hwndOwner = 0;  // native handle of the owner window, 0 for none
    // Description NUL patterns NUL ... ending in a double NUL (the string's
    // own terminator closes the list). Patterns are separated by ";".
    std::string lpstrFilter;
    uint32_t nFilterIndex = 0;  // 1-based; the dialog reports the chosen pair back
    // The file buffer: nMaxFile characters, the start name before the call.
    // On success it holds the result followed by NULs up to nMaxFile, so no
    // part of the start name survives behind a shorter result.
    std::string lpstrFile;
    uint32_t nMaxFile = 0;
    std::string lpstrFileTitle;  // file name of a single result, NUL padded
    uint32_t nMaxFileTitle = 0;
    std::string lpstrInitialDir;
    std::string lpstrTitle;  // "" leaves the system's own caption
    uint32_t Flags = 0;
    bool hasDefExt = false;  // lpstrDefExt is null unless this is set
    std::string lpstrDefExt;
};

// The folder browser's callback: browser window, message, message value,
// the BrowseInfo's lParam.
using BrowseCallback = int32_t (*)(intptr_t hwnd, uint32_t uMsg, intptr_t lParam, intptr_t lpData);

// Shaped like BROWSEINFO.
struct BrowseInfo {
    intptr_t hwndOwner = 0;
    intptr_t pidlRoot = 0;          // 0: the whole file system
    std::string* pszDisplayName = nullptr;  // receives the chosen item's name when set
    std::string lpszTitle;
    uint32_t ulFlags = 0;
    BrowseCallback lpfn = nullptr;  // called with BFFM_INITIALIZED before the browser shows
    intptr_t lParam = 0;
    int32_t iImage = 0;
};

// The item the folder browser returns.
struct ItemIdList {
    std::string path;
};

// The user-facing facilities every window shares: boxes, dialogs and the
// mouse pointer. `owner` is the native handle of the window that asks (0 for
// none); a box or dialog with an owner is modal to it.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal message box; returns the button pressed (IDOK, IDYES, IDNO).
    virtual int MessageBox(intptr_t owner, const std::string& text, const std::string& caption, uint32_t style) = 0;
    // The question sign with Yes and No, modal to `owner` (0: to no window);
    // true for Yes.
    bool AskYesNo(intptr_t owner, const std::string& text, const std::string& caption) {
        return MessageBox(owner, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    // Modal input box with a prompt, a title and an entry field holding
    // `text`, with OK and Cancel. True with the typed text in `text` when
    // confirmed; false, `text` untouched, when cancelled.
    virtual bool InputBox(intptr_t owner, const std::string& prompt, const std::string& title, std::string& text) = 0;
    // Hourglass while the program is busy, default pointer afterwards.
    virtual void SetBusyPointer(bool busy) = 0;

    // True when the user confirmed; the file buffer then holds one full path,
    // or with several files the folder, NUL, each name followed by NUL, and
    // one more NUL. False on cancel and when the result does not fit
    // nMaxFile. Without OFN_NOCHANGEDIR the process's current directory
    // becomes the folder of the confirmed choice.
    virtual bool GetOpenFileNameA(OpenFileName& ofn) = 0;
    // As above; the buffer holds the one full path.
    virtual bool GetSaveFileNameA(OpenFileName& ofn) = 0;
    // nullptr when the user cancelled.
    virtual std::unique_ptr<ItemIdList> SHBrowseForFolder(const BrowseInfo& bi) = 0;
    // Writes the item's path NUL-terminated into `buffer` (kept at its size);
    // false, buffer unchanged, when it has no path or it does not fit.
    virtual bool SHGetPathFromIDList(const ItemIdList& item, std::string& buffer) = 0;
    // A message to a dialog window; BFFM_SETSELECTIONA with wParam nonzero
    // and lParam a NUL-terminated path selects that folder in the browser.
    virtual intptr_t SendMessageA(intptr_t hwnd, uint32_t msg, intptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace hinatamado::platform
