// The behaviour before the system headers, whose macros share its names.
#include "ui/DeskTopBMP.h"
#include "ui/win32/FileDropTarget.h"

#include <shellapi.h>

#include "platform/win32/WideText.h"

namespace hinatamado::win32view {
namespace {

FORMATETC FileListFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

FileDropTarget::FileDropTarget(std::function<void(const std::vector<std::string>&)> dropped)
    : dropped_(std::move(dropped)) {}

// With null `paths` this just asks whether a file list is there and fetches nothing; otherwise the
// paths are appended to `paths`.
bool FileDropTarget::FileList(IDataObject* data, std::vector<std::string>* paths) {
    if (!data) return false;
    FORMATETC format = FileListFormat();
    if (!paths) return data->QueryGetData(&format) == S_OK;
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK) return false;
    auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    if (drop) {
        // The index 0xFFFFFFFF asks for the number of files.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The length comes without the terminator, so "C:\a.bmp" needs a buffer of 9; the
            // second call returns 8, and the resize cuts the terminator off.
            std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            paths->push_back(platform::win32::Utf8(path));
        }
        GlobalUnlock(medium.hGlobal);
    }
    // The medium is ours after GetData and is released even when the lock failed.
    ReleaseStgMedium(&medium);
    return drop != nullptr;
}

HRESULT FileDropTarget::QueryInterface(REFIID riid, void** object) {
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FileDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG FileDropTarget::Release() {
    const LONG left = InterlockedDecrement(&references_);
    // The count starts at 1 for the creator, and registering for drops adds OLE's own reference.
    // The object goes with the last of them; the private destructor rules out any other way.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// A source allowing copy and move gets copy; one allowing just a link gets none.
DWORD FileDropTarget::Effect(DWORD allowed) const {
    return offered_ && (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

HRESULT FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    // Kept for DragOver, which is given no data object.
    offered_ = DeskTopBMP::AcceptsDrag(FileList(data, nullptr));
    *effect = Effect(*effect);
    return S_OK;
}

HRESULT FileDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    *effect = Effect(*effect);
    return S_OK;
}

HRESULT FileDropTarget::DragLeave() {
    offered_ = false;
    return S_OK;
}

HRESULT FileDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    std::vector<std::string> paths;
    const bool offered = DeskTopBMP::AcceptsDrag(FileList(data, &paths));
    // The answer is taken afresh from the dropped data for Effect, then cleared, since no
    // DragLeave follows a drop.
    offered_ = offered;
    *effect = Effect(*effect);
    offered_ = false;
    if (!offered || *effect == DROPEFFECT_NONE) return S_OK;
    if (dropped_) dropped_(paths);
    return S_OK;
}

}  // namespace hinatamado::win32view
