#include "shell/FileDlg.h"

#include <filesystem>
#include <system_error>

#include "core/StringHelpers.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "platform/SystemConventions.h"
#include "shell/FileDlgMod.h"

namespace hinatamado {
namespace {

constexpr uint32_t kOpenFileChars = 4096;
constexpr uint32_t kSaveFileChars = 256;
constexpr uint32_t kFileTitleChars = 256;

std::string CurrentFolder() {
    std::error_code error;
    // UTF-8 on every system (string() would give the ANSI code page on Windows).
    std::u8string folder = std::filesystem::current_path(error).u8string();
    return error ? std::string() : std::string(folder.begin(), folder.end());
}

// Where a file dialog starts when its caller names no folder: the current
// folder, except that on a system whose programs open their first dialog in
// the pictures folder, that is where it starts until a dialog has chosen.
std::string DefaultDialogFolder() {
    if (platform::kFirstFileDialogInPictures && !FileDialogFolderChosen) {
        std::string pictures = platform::Current().shell().SpecialFolderPath(platform::CSIDL_MYPICTURES);
        if (!pictures.empty()) return pictures;
    }
    return CurrentFolder();
}

// The dialogs leave the process's current folder at a confirmed choice
// unless told not to.
void NoteConfirmedChoice(uint32_t flags) {
    if (!(flags & platform::OFN_NOCHANGEDIR)) FileDialogFolderChosen = true;
}

// "desc|pattern|" becomes "desc\0pattern\0"; the string's terminator adds
// the closing NUL of the list.
std::string DialogFilter(const std::string& filter) {
    std::string converted = filter;
    for (char& c : converted)
        if (c == '|') c = '\0';
    return converted;
}

// A name too long for the buffer starts an empty name box rather than a cut one.
std::string FileBuffer(const std::string& startName, uint32_t size) {
    if (startName.size() >= size) return std::string(size, '\0');
    return startName + std::string(size - startName.size(), '\0');
}

platform::OpenFileName CommonOpenFileName(intptr_t owner, const std::string& filter, const std::string& folder,
                                          const std::string& title) {
    platform::OpenFileName ofn;
    ofn.lStructSize = 76;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = DialogFilter(filter);
    ofn.nFilterIndex = 1;
    ofn.lpstrFileTitle = std::string(kFileTitleChars, '\0');
    ofn.nMaxFileTitle = kFileTitleChars;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = title;
    return ofn;
}

}  // namespace

std::string FileDlg::ShowOpen(intptr_t lngHWnd, const std::string& strFilter, const std::string& strDefDir) {
    const std::string& filter = strFilter.empty() ? Filter : strFilter;
    std::string folder = strDefDir.empty() ? DefaultDialogFolder() : strDefDir;
    Cancel = false;

    platform::OpenFileName ofn = CommonOpenFileName(lngHWnd, filter, folder, Title);
    // After a multiple selection the name box starts empty.
    const bool several = FileNames.size() > 1 && FileName == JoinAll(FileNames, "|");
    ofn.lpstrFile = several ? std::string(kOpenFileChars, '\0') : FileBuffer(FileName, kOpenFileChars);
    ofn.nMaxFile = kOpenFileChars;
    auto flags = static_cast<uint32_t>(Flags) | platform::OFN_EXPLORER | platform::OFN_HIDEREADONLY;
    if (Flags == 0) flags |= platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST;
    ofn.Flags = flags;

    if (!platform::Current().dialogs().GetOpenFileNameA(ofn)) {
        Cancel = true;
        return {};
    }
    NoteConfirmedChoice(ofn.Flags);

    FileNames = ParseOpenFileBuffer(ofn.lpstrFile);
    FileName = JoinAll(FileNames, "|");
    return FileName;
}

std::string FileDlg::ShowSave(intptr_t lngHWnd, const std::string& strFilter, const std::string& strDefDir) {
    const std::string& filter = strFilter.empty() ? Filter : strFilter;
    std::string folder = strDefDir.empty() ? DefaultDialogFolder() : strDefDir;
    Cancel = false;

    platform::OpenFileName ofn = CommonOpenFileName(lngHWnd, filter, folder, Title);
    ofn.lpstrFile = FileBuffer(FileName, kSaveFileChars);
    ofn.nMaxFile = kSaveFileChars;
    ofn.Flags = static_cast<uint32_t>(Flags) | platform::OFN_EXPLORER | platform::OFN_HIDEREADONLY;
    ofn.hasDefExt = true;
    ofn.lpstrDefExt = "";

    if (!platform::Current().dialogs().GetSaveFileNameA(ofn)) {
        Cancel = true;
        return {};
    }
    NoteConfirmedChoice(ofn.Flags);
    FileName = TrimNull(ofn.lpstrFile);
    FileNames = {FileName};
    return FileName;
}

std::string FileDlg::ShowDir(intptr_t lngHWnd, const std::string& strDefDir, int32_t) {
    Cancel = false;
    BrowseStartDir = strDefDir;

    platform::BrowseInfo bi;
    bi.hwndOwner = lngHWnd;
    bi.pidlRoot = 0;
    bi.pszDisplayName = nullptr;
    bi.lpszTitle = texts::kChooseFolder;
    bi.ulFlags = platform::BIF_RETURNONLYFSDIRS;
    bi.lpfn = BrowseStartDir.empty() ? nullptr : &BrowseCallbackProc;
    bi.lParam = 0;
    bi.iImage = 0;

    auto& dialogs = platform::Current().dialogs();
    std::unique_ptr<platform::ItemIdList> item = dialogs.SHBrowseForFolder(bi);
    if (!item) {
        Cancel = true;
        return {};
    }
    // An item without a path that fits would otherwise come back as the root
    // folder; it is treated as no choice.
    std::string buffer(platform::kPathBufferChars, '\0');
    if (!dialogs.SHGetPathFromIDList(*item, buffer) || TrimNull(buffer).empty()) {
        Cancel = true;
        return {};
    }
    return AddBackslash(TrimNull(buffer));
}

}  // namespace hinatamado
