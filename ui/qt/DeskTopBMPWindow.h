#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "ui/DeskTopBMP.h"
#include "ui/PlatformBoxes.h"
#include "ui/qt/Captions.h"
#include "ui/qt/PictureList.h"
#include "ui/qt/PreviewArea.h"

namespace hinatamado {

// The album manager window in Qt Widgets: draws what the behaviour holds
// and forwards what the user does.
class DeskTopBMPWindow : public QDialog, public PlatformBoxes<DeskTopBMPView> {
    Q_OBJECT

public:
    // `decode` reads the pictures of the preview and the full-screen view.
    explicit DeskTopBMPWindow(QWidget* parent = nullptr, PictureDecoding decode = WindowDecoding());

    DeskTopBMP& behaviour() { return behaviour_; }
    // Whether a picture asked for is still being decoded.
    bool Decoding() const { return Image1->Decoding() || fullScreenWork_->Pending(); }

    // What "終了" runs to end the program at once, without storing anything.
    std::function<void()> quit;

    QCheckBox* Check2;
    QCheckBox* Check3;
    QGroupBox* Frame1;
    QWidget* Picture2;
    QLabel* Label4;
    QComboBox* Combo1;
    QPushButton* Command3;
    QLabel* Label1;
    PictureList* List1;
    PathLabel* Label3;
    PreviewArea* Image1;
    QWidget* Picture1;
    QPushButton* Command1;
    QPushButton* Command6;
    QPushButton* Command4;
    QPushButton* Command7;
    QCheckBox* Check1;
    QPushButton* Command8;
    QPushButton* Command2;
    QPushButton* Command5;
    QLabel* Label2;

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
    void EnableCommand(Command command, bool enabled) override;
    void RunScheduleDialog(PicSet& dialog) override;
    void RunAlbumEditor(GroupEdit& editor) override;
    Status ShowFullScreen(const std::string& path, const std::string& colour) override;
    void EndProgram() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PictureWork* fullScreenWork_;
    DeskTopBMP behaviour_{*this};
};

}  // namespace hinatamado
