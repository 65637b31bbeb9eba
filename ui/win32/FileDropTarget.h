#pragma once
#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

namespace hinatamado::win32view {

// Files dragged from Explorer onto a window: a file list (CF_HDROP) is
// offered the copy effect when its source allows copying, anything else no
// effect; a drop hands the paths (UTF-8) to `dropped`. WM_DROPFILES would
// not let the window say which effect it takes.
class FileDropTarget final : public IDropTarget {
public:
    explicit FileDropTarget(std::function<void(const std::vector<std::string>&)> dropped);

    // The file list a data object carries; false when it carries none.
    static bool FileList(IDataObject* data, std::vector<std::string>* paths);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
    ~FileDropTarget() = default;
    DWORD Effect(DWORD allowed) const;

    LONG references_ = 1;
    bool offered_ = false;
    std::function<void(const std::vector<std::string>&)> dropped_;
};

}  // namespace hinatamado::win32view
