/*
 * Shows the album manager's main window in Win32 controls and carries its pictures from decoding
 * to the screen. The behaviour calls the Show methods, which send messages to the controls.
 * Pictures take a longer way: ShowPreview and ShowFullScreen hand a job to one of two workers,
 * whose result comes back to Message as a private window message with the request's number.
 * Message shows it if that number is still the newest and otherwise frees it. Bitmaps have one
 * owner at a time, so each path must pass a bitmap on or delete it.
 */
#include "ui/win32/DeskTopBMPWindow.h"

#include <algorithm>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowClaim.h"
#include "ui/win32/FullScreenView.h"
#include "ui/win32/GroupEditDialog.h"
#include "ui/win32/PicSetDialog.h"
#include "platform/win32/PictureDecoding.h"

namespace hinatamado::win32view {
namespace {

using platform::win32::Wide;

// Private messages that bring a worker's result: wParam is the request's number, lParam the result
// for TakeResult. One for each worker, so that Message can tell them apart.
constexpr UINT kPreviewDecoded = WM_APP + 1;
constexpr UINT kFullScreenDecoded = WM_APP + 2;

// Fills a list without drawing it row by row, so thousands of rows are laid
// out once.
template <class Add>
void FillQuietly(HWND list, size_t rows, Add add) {
    // Turning drawing back on does not repaint what changed meanwhile, hence the InvalidateRect at
    // the end.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    add();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    (void)rows;
}

}  // namespace

DeskTopBMPWindow::DeskTopBMPWindow() : LayoutDialog(layout::kDeskTopBMP) {
    quit = [] { PostQuitMessage(0); };
}

// The workers go first, while the window they post to still exists. CloseBoxPressed may already
// have destroyed the window, so IsWindow is asked before it is destroyed here. DestroyWindow still
// runs Message, which is why that tests the worker pointers before using them.
DeskTopBMPWindow::~DeskTopBMPWindow() {
    worker_.reset();
    fullScreenWorker_.reset();
    if (Handle() && IsWindow(Handle())) DestroyWindow(Handle());
    if (preview_) DeleteObject(preview_);
}

void DeskTopBMPWindow::Create() {
    CreateModeless(nullptr);
    behaviour_.Open();
    if (HWND first = Control(layout::kDeskTopBMP.firstFocus)) SetFocus(first);
}

// The workers need the window's handle, so they cannot be made in the constructor. ShowPreview and
// ShowFullScreen use them unchecked and must not be called before this has run.
void DeskTopBMPWindow::Built() {
    worker_ = std::make_unique<PreviewWorker>(Handle(), kPreviewDecoded);
    fullScreenWorker_ = std::make_unique<PreviewWorker>(Handle(), kFullScreenDecoded);
}

intptr_t DeskTopBMPWindow::BoxOwner() { return reinterpret_cast<intptr_t>(Handle()); }

void DeskTopBMPWindow::ShowAlbumNames(const std::vector<std::string>& names) {
    HWND combo = Control("Combo1");
    FillQuietly(combo, names.size(), [&] {
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        // SendMessageW returns after the control has dealt with the text, so the temporary wide
        // string lives long enough.
        for (const std::string& name : names)
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    });
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void DeskTopBMPWindow::ShowSelectedAlbum(int index) {
    SendMessageW(Control("Combo1"), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DeskTopBMPWindow::ShowRows(const std::vector<std::string>& names) {
    HWND list = Control("List1");
    FillQuietly(list, names.size(), [&] {
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        // Reserves room at 64 bytes a name, which is 32 UTF-16 units: 1000 rows ask for 64000
        // bytes at once. It is an estimate, not a limit; longer names make the list allocate more.
        SendMessageW(list, LB_INITSTORAGE, names.size(), names.size() * 64);
        for (const std::string& name : names)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    });
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
}

void DeskTopBMPWindow::AppendRows(const std::vector<std::string>& names) {
    HWND list = Control("List1");
    FillQuietly(list, names.size(), [&] {
        for (const std::string& name : names)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    });
}

void DeskTopBMPWindow::RemoveRow(int row) { SendMessageW(Control("List1"), LB_DELETESTRING, row, 0); }

// LB_SETCURSEL sends no LBN_SELCHANGE, so a selection made here does not come back as the user's.
// A row of -1 clears the selection.
void DeskTopBMPWindow::ShowSelectedRow(int row) {
    // A selected row is scrolled into view by the list itself.
    SendMessageW(Control("List1"), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Failure comes in two ways: a missing file or a directory is returned at once as NotTaken, while
// a file that cannot be decoded is reported later through PreviewFailed. Ok therefore means that
// the request was accepted, not that a picture is shown.
Status DeskTopBMPWindow::ShowPreview(const std::string& path) {
    if (path.empty()) {
        worker_->Drop();
        SetPreview(nullptr);
        return Status::Ok();
    }
    const std::wstring file = Wide(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Status::Failure(path + ": not a picture file", FailureKind::NotTaken);
    RECT area;
    GetClientRect(Control("Image1"), &area);
    // Decoded away from the window; a picture that cannot be read is told
    // when its turn comes.
    worker_->Request([file, width = area.right - area.left, height = area.bottom - area.top] {
        // Runs away from the window, so it works on copies of the name and size and touches no
        // member or control.
        DecodedPreview decoded;
        decoded.bitmap = platform::win32::DecodeStretched(file, width, height, &decoded.failure);
        return decoded;
    });
    return Status::Ok();
}

// SetPreview clears the notice, so the new text must be stored after it. The repaint it asks for
// comes with a later message and finds the text in place.
void DeskTopBMPWindow::ShowPreviewNotice(const std::string& text) {
    worker_->Drop();
    SetPreview(nullptr);
    previewNotice_ = Wide(text);
}

// Takes over the bitmap and frees the one before; nullptr empties the area. The notice goes too,
// as a picture and a notice are not kept together.
void DeskTopBMPWindow::SetPreview(HBITMAP bitmap) {
    if (preview_) DeleteObject(preview_);
    preview_ = bitmap;
    previewNotice_.clear();
    InvalidateRect(Control("Image1"), nullptr, TRUE);
}

void DeskTopBMPWindow::DrawPreview(const DRAWITEMSTRUCT& item) {
    const RECT& area = item.rcItem;
    if (!preview_) {
        FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
        if (previewNotice_.empty()) return;
        // The notice in the window's font, centred both ways.
        auto font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
        // A control that was given no font answers null. If the window has none either, the text
        // is drawn in the device context's own font and is not made smaller.
        if (!font) font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
        HGDIOBJ oldFont = font ? SelectObject(item.hDC, font) : nullptr;
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
        // Its lines come broken between phrases and are drawn whole, never
        // broken inside a word: in a smaller font where the widest would
        // not fit.
        constexpr UINT kLines = DT_CENTER | DT_NOPREFIX;
        // DT_CALCRECT draws nothing and sets the rectangle to the text's size; without word
        // breaking its width is that of the widest line.
        const auto measure = [&] {
            RECT needed = area;
            DrawTextW(item.hDC, previewNotice_.c_str(), -1, &needed, kLines | DT_CALCRECT);
            return needed;
        };
        RECT text = measure();
        HFONT smaller = nullptr;
        LOGFONTW shape{};
        TEXTMETRICW metrics{};
        if (text.right - text.left > area.right - area.left && font && GetObjectW(font, sizeof shape, &shape) &&
            GetTextMetricsW(item.hDC, &metrics)) {
            // A positive lfHeight is a cell height, the same measure as tmHeight. From 16 the loop
            // tries 15, 14 and so on until the widest line fits, and stops at 6 even if it does
            // not.
            for (LONG height = metrics.tmHeight - 1; height >= 6 && text.right - text.left > area.right - area.left;
                 --height) {
                shape.lfHeight = height;
                HFONT tried = CreateFontIndirectW(&shape);
                if (!tried) break;
                // The new font is selected before the previous one is deleted, because a font
                // still selected in a device context must not be deleted.
                SelectObject(item.hDC, tried);
                if (smaller) DeleteObject(smaller);
                smaller = tried;
                text = measure();
            }
        }
        const LONG height = text.bottom - text.top;
        // DT_VCENTER works for a single line only, so the top is worked out by hand: 30 pixels of
        // text in an area of 100 start 35 down. Text taller than the area starts at its top, which
        // keeps the first line visible.
        text = area;
        text.top += std::max<LONG>(0, (area.bottom - area.top - height) / 2);
        DrawTextW(item.hDC, previewNotice_.c_str(), -1, &text, kLines);
        if (oldFont) SelectObject(item.hDC, oldFont);
        if (smaller) DeleteObject(smaller);
        return;
    }
    BITMAP size;
    GetObjectW(preview_, sizeof size, &size);
    HDC source = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(source, preview_);
    SetStretchBltMode(item.hDC, HALFTONE);
    StretchBlt(item.hDC, area.left, area.top, area.right - area.left, area.bottom - area.top, source, 0, 0,
               size.bmWidth, size.bmHeight, SRCCOPY);
    // The bitmap must leave the device context here, or SetPreview could not delete it later.
    SelectObject(source, old);
    DeleteDC(source);
}

void DeskTopBMPWindow::ShowPath(const std::string& text) { SetWindowTextW(Control("Label3"), Wide(text).c_str()); }

// BM_SETCHECK sends no click notification, so showing a state does not run the switch's command.
void DeskTopBMPWindow::ShowPreviewSwitch(bool on) {
    SendMessageW(Control("Check1"), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DeskTopBMPWindow::ShowStartupSwitch(bool on) {
    SendMessageW(Control("Check2"), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DeskTopBMPWindow::ShowMonitorsSwitch(bool on) {
    SendMessageW(Control("Check3"), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DeskTopBMPWindow::FocusPictureList() {
    // Unlike SetFocus, WM_NEXTDLGCTL also keeps the dialog's default button right. TRUE says that
    // wParam is a window handle.
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control("List1")), TRUE);
}

void DeskTopBMPWindow::EnableCommand(hinatamado::Command command, bool enabled) {
    if (const layout::Control* control = layout::FindRunning(layout::kDeskTopBMP, command, 0))
        EnableWindow(Control(control->name), enabled);
}

void DeskTopBMPWindow::RunScheduleDialog(PicSet& dialog) { PicSetDialog(dialog).Run(Handle()); }

void DeskTopBMPWindow::RunAlbumEditor(GroupEdit& editor) { GroupEditDialog(editor).Run(Handle()); }

Status DeskTopBMPWindow::ShowFullScreen(const std::string& path, const std::string& colour) {
    const COLORREF background = ColourFromText(colour);
    // The view opens in its colour at once; its picture follows from the
    // worker, so a huge one never holds the window.
    HWND view = FullScreenView::Open(Handle(), background);
    // Kept for Message, which needs the view and the path when the result arrives. With an empty
    // path the view stays in its colour, and dropping the earlier request keeps that picture out
    // of it.
    fullScreenView_ = view;
    fullScreenPath_ = path;
    if (!view || path.empty()) {
        fullScreenWorker_->Drop();
        return Status::Ok();
    }
    RECT area;
    // A client area starts at 0,0, so right and bottom are its width and height.
    GetClientRect(view, &area);
    fullScreenWorker_->Request([file = Wide(path), width = area.right, height = area.bottom, background] {
        DecodedPreview decoded;
        decoded.bitmap = platform::win32::DecodeNatural(file, width, height, background, &decoded.failure);
        return decoded;
    });
    return Status::Ok();
}

void DeskTopBMPWindow::EndProgram() {
    if (quit) quit();
}

// The base class goes first, while the window and its controls still exist. DestroyWindow then
// leads to WM_DESTROY, where Message calls closed.
void DeskTopBMPWindow::CloseBoxPressed() {
    LayoutDialog::CloseBoxPressed();
    // The full-screen views are owned by the window and go with it.
    DestroyWindow(Handle());
}

bool DeskTopBMPWindow::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    if (platform::win32::AnswerWindowRequest(reinterpret_cast<intptr_t>(Handle()), message)) {
        result = 1;
        return true;
    }
    switch (message) {
    case kPreviewDecoded: {
        // Taken whatever its number, since the result belongs to this code from here on. An
        // outdated bitmap is deleted, and an outdated failure is passed over in silence.
        const DecodedPreview decoded = PreviewWorker::TakeResult(lParam);
        HBITMAP bitmap = decoded.bitmap;
        // Only the newest selection's picture is shown.
        const bool newest = worker_ && worker_->IsNewest(static_cast<unsigned>(wParam));
        if (bitmap && newest) {
            SetPreview(bitmap);
            ++previewsShown_;
        } else if (bitmap) {
            DeleteObject(bitmap);
        } else if (newest) {
            behaviour_.PreviewFailed(Status::Failure("the picture cannot be read", decoded.failure));
        }
        result = 0;
        return true;
    }
    case kFullScreenDecoded: {
        const DecodedPreview decoded = PreviewWorker::TakeResult(lParam);
        HBITMAP bitmap = decoded.bitmap;
        // A view closed before its picture came gets nothing.
        const bool newest = fullScreenWorker_ && fullScreenWorker_->IsNewest(static_cast<unsigned>(wParam));
        // ShowPicture answers true when the view has taken the bitmap over; otherwise it is still
        // owned here and is deleted below.
        if (bitmap && newest && FullScreenView::ShowPicture(fullScreenView_, bitmap))
            ++fullScreenPicturesShown_;
        else if (bitmap)
            DeleteObject(bitmap);
        else if (newest && IsWindow(fullScreenView_)) {
            // The box would lie under the full-screen view, out of reach:
            // the view goes first, and the box opens over this window.
            DestroyWindow(fullScreenView_);
            fullScreenView_ = nullptr;
            SetForegroundWindow(Handle());
            behaviour_.FullScreenFailed(fullScreenPath_,
                                        Status::Failure("the picture cannot be read", decoded.failure));
        }
        result = 0;
        return true;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->hwndItem != Control("Image1")) return false;
        DrawPreview(*item);
        result = TRUE;
        return true;
    }
    // Agreeing does not yet end the session, as another program may refuse. Storing waits for
    // WM_ENDSESSION, whose wParam is nonzero when it really ends.
    case WM_QUERYENDSESSION: result = TRUE; return true;
    case WM_ENDSESSION:
        // A logoff sends no WM_CLOSE: store as a close would.
        if (wParam) behaviour_.SessionEnding();
        result = 0;
        return true;
    case WM_DESTROY:
        if (closed) closed();
        // Returns false so that the base class handles the message as well.
        return false;
    }
    return false;
}

}  // namespace hinatamado::win32view
