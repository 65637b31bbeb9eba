#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/DeskTopBMP.h"
#include "ui/PlatformBoxes.h"
#include "ui/win32/LayoutDialog.h"
#include "ui/win32/PreviewWorker.h"

namespace hinatamado::win32view {

// The album manager window in Win32 controls: draws what the behaviour
// holds and forwards what the user does. The caller's message loop passes
// the window's messages through IsDialogMessage.
class DeskTopBMPWindow final : public LayoutDialog, public PlatformBoxes<DeskTopBMPView> {
public:
    DeskTopBMPWindow();
    ~DeskTopBMPWindow() override;

    // Creates the window and runs the opening steps; shown afterwards.
    void Create();
    DeskTopBMP& behaviour() { return behaviour_; }

    // What "終了" runs to end the program at once, without storing anything;
    // by default it ends the message loop.
    std::function<void()> quit;
    // Called when the window is gone after a close.
    std::function<void()> closed;

    // The preview's bitmap and how many decoded pictures it has shown.
    HBITMAP PreviewBitmap() const { return preview_; }
    const std::wstring& PreviewNotice() const { return previewNotice_; }
    int PreviewsShown() const { return previewsShown_; }
    // How many decoded pictures the full-screen views have shown.
    int FullScreenPicturesShown() const { return fullScreenPicturesShown_; }

    intptr_t BoxOwner() override;
    void ShowAlbumNames(const std::vector<std::string>& names) override;
    void ShowSelectedAlbum(int index) override;
    void ShowRows(const std::vector<std::string>& names) override;
    void AppendRows(const std::vector<std::string>& names) override;
    void RemoveRow(int row) override;
    void ShowSelectedRow(int row) override;
    Status ShowPreview(const std::string& path) override;
    void ShowPreviewNotice(const std::string& text) override;
    void ShowPath(const std::string& text) override;
    void ShowPreviewSwitch(bool on) override;
    void ShowStartupSwitch(bool on) override;
    void ShowMonitorsSwitch(bool on) override;
    void FocusPictureList() override;
    void EnableCommand(hinatamado::Command command, bool enabled) override;
    void RunScheduleDialog(PicSet& dialog) override;
    void RunAlbumEditor(GroupEdit& editor) override;
    Status ShowFullScreen(const std::string& path, const std::string& colour) override;
    void EndProgram() override;

private:
    void Built() override;
    void Run(hinatamado::Command command, const CommandInput& input) override { behaviour_.Run(command, input); }
    void CloseBoxPressed() override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void DrawPreview(const DRAWITEMSTRUCT& item);
    void SetPreview(HBITMAP bitmap);

    DeskTopBMP behaviour_{*this};
    std::unique_ptr<PreviewWorker> worker_;
    HBITMAP preview_ = nullptr;
    std::wstring previewNotice_;  // shown while there is no picture
    int previewsShown_ = 0;
    std::unique_ptr<PreviewWorker> fullScreenWorker_;
    HWND fullScreenView_ = nullptr;
    std::string fullScreenPath_;
    int fullScreenPicturesShown_ = 0;
};

}  // namespace hinatamado::win32view
