#pragma once
#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "core/WallpaperApplier.h"
#include "shell/FileDlg.h"
#include "ui/Command.h"
#include "ui/DeskTopBMPView.h"

namespace hinatamado {

// The album manager window's behaviour. It holds the album names as read,
// the selected album, the rows of that album (path and schedule of each
// entry, as the bytes the settings file holds), the selected row and both
// switches, and stores the whole album after every change.
class DeskTopBMP {
public:
    explicit DeskTopBMP(DeskTopBMPView& view);

    // The opening steps: the shared file dialog's flags, the album names and
    // the stored album, the preview preference, the start-up and monitors
    // switches.
    void Open();

    // The one file dialog of the run; its settings carry over between uses.
    static FileDlg& SharedFileDlg();

    // Appends one row unless the settings file cannot hold its path, which
    // is named later by ReportRefusedPictures; the caller stores the album.
    void AddPicture(const std::string& path);
    void ReportRefusedPictures();
    // Lists the album names and selects the stored album, loading its rows.
    // False when the stored selection names no album: nothing is selected.
    bool LoadAlbumNames();
    // Replaces the selected album's section with the rows. Does nothing while
    // no album is selected; false, after telling the user, when it failed.
    bool SaveAlbum();

    // What the user did: the command of a control of the table, with what
    // came with it; false for a command that is not this window's.
    bool Run(Command command, const CommandInput& input = {});
    // The session ends, perhaps without a close: stores as a close would,
    // asking and telling nothing, as the session may end any moment.
    void SessionEnding() { StoreState(false); }

    void AlbumChosen(int index);
    void RowChosen(int row);
    void PreviewClicked(bool on);
    void StartupClicked(bool on);
    void MonitorsClicked(bool on) { monitorsWanted_ = on; }
    // Whether a drag offers the files the picture list takes: a file list.
    static bool AcceptsDrag(bool carriesFileList) { return carriesFileList; }
    void FilesDropped(const std::vector<std::string>& paths);
    // The commands.
    void AddPictures();            // 追加
    void DeleteSelectedPicture();  // 削除
    void ClearAlbum();             // クリア
    void EditSchedule();           // 詳細設定, or a double-click on the list
    void EditAlbumList();          // ...
    void ApplySelectedPicture();   // 切り替える
    void ChangeAtRandom();         // ランダム設定
    // 終了: the program ends storing nothing, and nothing that reaches the
    // window after it (a close the toolkit still delivers, the session's
    // request to save, SIGTERM) stores either.
    void EndProgram();
    void ShowFullScreen();         // a click on the preview
    // A request to close the window (its close box): stores the selected
    // album, the monitors switch and the start-up entry, unless 終了 came
    // first, and tells when the timed changes cannot follow the schedules.
    void CloseRequested() { StoreState(true); }
    // A picture the view could not show: the preview shows why in its
    // place; for the full-screen view a box says why.
    void PreviewFailed(const Status& failure);
    void FullScreenFailed(const std::string& path, const Status& failure);

    const std::vector<std::string>& AlbumNames() const { return albumNames_; }
    int SelectedAlbum() const { return selectedAlbum_; }
    const std::vector<PictureEntry>& Rows() const { return rows_; }
    int SelectedRow() const { return selectedRow_; }
    std::string SelectedPath() const;
    bool PreviewOn() const { return previewOn_; }
    bool StartupWanted() const { return startupWanted_; }
    bool MonitorsWanted() const { return monitorsWanted_; }

private:
    // True, after telling the user why, when no album is selected to take
    // new pictures.
    bool RefuseWithoutAlbum();
    void SelectAlbum(int index);
    void LoadSelectedAlbum();
    void ClearRows();
    // The close's and the session end's store; `tellUnscheduled` says in a
    // box when the timed change cannot be scheduled.
    void StoreState(bool tellUnscheduled);
    // The commands that take a picture of the list, enabled while it has one.
    void ShowRowCommands();
    void SelectRow(int row);
    void ShowSelectedRow();
    // One box: the heading, the picture's path, why in the user's words.
    void ReportPictureFailure(const char* heading, const std::string& path, const char* reason);
    void ReportWallpaperFailure(const std::string& path, const Status& failure);
    // The applier's question, asked in a box modal to this window.
    YesNoQuestion AskInWindow();
    // The selected album, the monitors switch, and the start-up entry
    // unless it is another copy's that this window's switch never asked to
    // take over; `scheduled` (where given) says whether the timed change was
    // scheduled.
    Status StoreAlbumAndEntry(Status* scheduled = nullptr);

    DeskTopBMPView& view_;
    std::vector<std::string> albumNames_;
    int selectedAlbum_ = -1;
    std::vector<PictureEntry> rows_;
    std::vector<std::string> refusedPictures_;
    int selectedRow_ = -1;
    bool previewOn_ = true;
    bool startupWanted_ = false;
    bool monitorsWanted_ = false;
    // The switch as the window opened: ticked when the entry starts this
    // program.
    bool startupAtOpen_ = false;
    bool ending_ = false;
};

// The colour the full-screen view shows around and behind the picture: the
// desktop's own where it says one, else black.
std::string FullScreenColour();

}  // namespace hinatamado
