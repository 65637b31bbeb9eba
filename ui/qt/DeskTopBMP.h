#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "shell/FileDlg.h"
#include "ui/qt/PictureList.h"
#include "ui/qt/PreviewArea.h"

namespace hinatamado {

// The album manager window. It holds the rows of the selected album (the
// visible names in List1, schedules and paths beside them) and stores the
// whole album after every change.
class DeskTopBMP : public QDialog {
    Q_OBJECT

public:
    explicit DeskTopBMP(QWidget* parent = nullptr);

    // The one file dialog of the run; its settings carry over between uses.
    static FileDlg& SharedFileDlg();

    // Appends one row; the caller stores the album afterwards.
    void AddPicture(const std::string& path);
    // Names, in one box, the pictures AddPicture had to leave out.
    void ReportRefusedPictures();
    // Fills the album selector from the settings file and selects the stored
    // album, loading its rows. False when the stored selection names no
    // album: the names are listed and nothing is selected.
    bool LoadAlbumNames();
    // Replaces the selected album's section with the rows. Does nothing while
    // no album is selected; false, after telling the user, when the store
    // failed.
    bool SaveAlbum();

    // The rows: List2 is the schedule, List3 the path of each entry.
    const std::vector<PictureEntry>& Rows() const { return rows_; }
    int SelectedRow() const;
    std::string SelectedPath() const;

    // The commands.
    void AddPictures();
    void DeleteSelectedPicture();
    void ClearAlbum();
    void AddDroppedPictures(const QStringList& fileNames);
    void ApplySelectedPicture();
    void ChangeAtRandom();
    void EditSchedule();
    void EditAlbumList();
    void EndProgram();
    void ShowFullScreen();

    // What "終了" runs to end the program at once, without storing anything.
    std::function<void()> quit;

    QCheckBox* Check2;
    QGroupBox* Frame1;
    QWidget* Picture2;
    QLabel* Label4;
    QComboBox* Combo1;
    QPushButton* Command3;
    QLabel* Label1;
    PictureList* List1;
    QLabel* Label3;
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

    // The window has no cancel button: Esc does nothing.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<std::string> refusedPictures_;
    void BuildControls();
    void LoadSelectedAlbum();
    void ClearRows();
    void SelectRow(int row);
    void ShowSelectedRow();

    std::vector<PictureEntry> rows_;
    // Set while rows change from code, when a selection change is no choice
    // of the user's.
    bool changingRows_ = false;
};

}  // namespace hinatamado
