#include "ui/DeskTopBMP.h"

#include <cstdint>
#include <utility>

#include "core/NumberText.h"
#include "core/RandomChange.h"
#include "core/SettingsFile.h"
#include "core/StringHelpers.h"
#include "platform/Platform.h"
#include "platform/SystemConventions.h"
#include "shell/StartupRegistration.h"
#include "ui/DisplayText.h"
#include "ui/GroupEdit.h"
#include "ui/PicSet.h"
#include "ui/PreviewPreference.h"
#include "ui/StoreFailure.h"
#include "ui/Texts.h"

namespace hinatamado {
namespace {

// The separator is empty for the first extension and ";" from then on: extensions .a and .b would
// give "*.a;*.b" between the two "|" marks.
std::string OpenFilter() {
    std::string filter = std::string(texts::kOpenFilterPictures) + "|";
    const char* separator = "";
    for (const char* extension : platform::kPictureExtensions) filter += std::exchange(separator, ";") + std::string("*") + extension;
    return filter + "|" + texts::kOpenFilterOthers;
}

// Takes exactly "#" and six hex digits of either case: "#00FF7f" passes, "#fff" fails on its
// length of 4.
bool IsColourText(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// The window's words for a failure; `wallpaper` when it was the change of
// the wallpaper that failed, else the showing of the picture.
const char* ReasonText(FailureKind kind, bool wallpaper) {
    switch (kind) {
    case FailureKind::MissingFile: return texts::kMissingFile;
    case FailureKind::NotTaken: return texts::kFormatNotTaken;
    case FailureKind::TooLarge: return texts::kTooLarge;
    case FailureKind::Unreadable: return texts::kUnreadable;
    case FailureKind::Damaged: return texts::kDamaged;
    case FailureKind::DesktopNotRunning: return texts::kDesktopNotRunning;
    case FailureKind::NoScheduler:
    case FailureKind::Other: break;
    }
    return wallpaper ? texts::kDesktopRefused : texts::kUnreadable;
}

const char* PreviewNotice(FailureKind kind) {
    switch (kind) {
    case FailureKind::MissingFile: return texts::kPreviewMissingFile;
    case FailureKind::NotTaken: return texts::kPreviewFormatNotTaken;
    case FailureKind::TooLarge: return texts::kPreviewTooLarge;
    case FailureKind::Damaged: return texts::kPreviewDamaged;
    default: return texts::kPreviewUnreadable;
    }
}

// A path that names no file (a name from another code page among them) is
// said so before anything is handed a path that means nothing.
Status MissingPicture(const std::string& path) {
    if (platform::Current().files().Exists(path)) return Status::Ok();
    return Status::Failure(path + ": no such picture file", FailureKind::MissingFile);
}

}  // namespace

// The view expects "#rrggbb", so any other answer from the desktop, an empty one included, is
// replaced by black.
std::string FullScreenColour() {
    std::string colour = platform::Current().desktop().BackgroundColour();
    return IsColourText(colour) ? colour : "#000000";
}

// Made at the first call and kept until the program ends, which is why the flag Open sets holds
// for every later use.
FileDlg& DeskTopBMP::SharedFileDlg() {
    static FileDlg dialog;
    return dialog;
}

DeskTopBMP::DeskTopBMP(DeskTopBMPView& view) : view_(view) {}

void DeskTopBMP::Open() {
    SharedFileDlg().Flags |= platform::OFN_ALLOWMULTISELECT;
    LoadAlbumNames();
    // A stored value other than 0 or 1 leaves the switch as it starts.
    if (std::optional<int> preview = ReadPreviewPreference(); preview && (*preview == 0 || *preview == 1))
        previewOn_ = *preview == 1;
    view_.ShowPreviewSwitch(previewOn_);
    // An entry that starts another copy of the program is not this one's.
    startupWanted_ = startupAtOpen_ = StartupEntryStartsThisProgram();
    view_.ShowStartupSwitch(startupWanted_);
    monitorsWanted_ = ReadMonitorsSwitch();
    view_.ShowMonitorsSwitch(monitorsWanted_);
}

// An empty text stands for no selected row, and callers test for it.
std::string DeskTopBMP::SelectedPath() const {
    return selectedRow_ < 0 ? std::string() : rows_[static_cast<size_t>(selectedRow_)].path;
}

void DeskTopBMP::AddPicture(const std::string& path) {
    // A row the settings file cannot hold would make every later store of
    // the album fail; it is left out and named once the adding is done.
    if (std::string problem = PicturePathProblem(path); !problem.empty()) {
        refusedPictures_.push_back(DisplayText(problem));
        return;
    }
    rows_.push_back({path, std::string()});
    view_.AppendRows({DisplayText(FileNamePart(path))});
    ShowRowCommands();
}

// Called once after a whole batch, so many refusals make one box; emptying the list keeps them out
// of the next batch's box.
void DeskTopBMP::ReportRefusedPictures() {
    if (refusedPictures_.empty()) return;
    view_.Warn(texts::kRefusedPictures + JoinAll(refusedPictures_, "\r\n"), kProgramTitle);
    refusedPictures_.clear();
}

void DeskTopBMP::ClearRows() {
    rows_.clear();
    selectedRow_ = -1;
    view_.ShowRows({});
    ShowRowCommands();
}

void DeskTopBMP::ShowRowCommands() {
    // An empty list leaves 切り替える and ランダム設定 nothing to change to.
    view_.EnableCommand(Command::ApplyPicture, !rows_.empty());
    view_.EnableCommand(Command::ChangeAtRandom, !rows_.empty());
}

bool DeskTopBMP::LoadAlbumNames() {
    albumNames_ = ReadAlbumNames(IniFile);
    std::vector<std::string> shown;
    shown.reserve(albumNames_.size());
    for (const std::string& name : albumNames_) shown.push_back(DisplayText(name));
    view_.ShowAlbumNames(shown);
    selectedAlbum_ = -1;
    const std::optional<int64_t> stored = WholeNumberFromText(ReadSelectedIndexText(IniFile));
    // With three albums, -1 to 2 are accepted and 3 is not; text that is no whole number fails at
    // the first test. The INT16_MAX limit matches the 16-bit index handed to SaveState.
    const bool valid = stored && *stored >= -1 && *stored < static_cast<int64_t>(albumNames_.size()) &&
                       *stored <= INT16_MAX;
    // With no album selected the rows of the album shown before would belong
    // to nothing.
    if (!valid || *stored == -1) {
        ClearRows();
        // A stored -1 is valid, so true can come back with no album selected; EditAlbumList
        // therefore tests selectedAlbum_ as well.
        return valid;
    }
    SelectAlbum(static_cast<int>(*stored));
    return true;
}

// For selections made by the program: the view is told too, unlike in AlbumChosen, where the
// user's choice is already on screen.
void DeskTopBMP::SelectAlbum(int index) {
    selectedAlbum_ = index;
    view_.ShowSelectedAlbum(index);
    LoadSelectedAlbum();
}

void DeskTopBMP::AlbumChosen(int index) {
    // An index outside the list becomes -1, which makes the load below empty the rows.
    selectedAlbum_ = index >= 0 && index < static_cast<int>(albumNames_.size()) ? index : -1;
    LoadSelectedAlbum();
}

void DeskTopBMP::LoadSelectedAlbum() {
    if (selectedAlbum_ < 0) {
        ClearRows();
        return;
    }
    rows_ = ReadAlbum(albumNames_[static_cast<size_t>(selectedAlbum_)], IniFile);
    selectedRow_ = -1;
    std::vector<std::string> names;
    names.reserve(rows_.size());
    for (const PictureEntry& entry : rows_) names.push_back(DisplayText(FileNamePart(entry.path)));
    view_.ShowRows(names);
    ShowRowCommands();
}

bool DeskTopBMP::SaveAlbum() {
    // An album that is not selected has no section to write to.
    if (selectedAlbum_ < 0) return true;
    return ReportStoreFailure(view_, WriteAlbum(albumNames_[static_cast<size_t>(selectedAlbum_)], rows_, IniFile));
}

void DeskTopBMP::RowChosen(int row) {
    selectedRow_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
    ShowSelectedRow();
}

// The counterpart of RowChosen for the program's own choice. The row is not checked here, so the
// caller must pass one that exists.
void DeskTopBMP::SelectRow(int row) {
    selectedRow_ = row;
    view_.ShowSelectedRow(row);
    ShowSelectedRow();
}

void DeskTopBMP::ShowSelectedRow() {
    if (selectedRow_ < 0) return;
    const std::string& path = rows_[static_cast<size_t>(selectedRow_)].path;
    if (previewOn_) {
        // ShowPreview requires a file that exists, so that is tested first; either failure ends as
        // a notice in the preview. The path below is shown in both cases.
        Status shown = MissingPicture(path);
        if (shown) shown = view_.ShowPreview(path);
        if (!shown) PreviewFailed(shown);
    }
    view_.ShowPath(DisplayText(path));
}

void DeskTopBMP::PreviewFailed(const Status& failure) { view_.ShowPreviewNotice(PreviewNotice(failure.kind())); }

// The preference is stored at once, but the preview itself is not redrawn here; the new state
// counts from the next row shown.
void DeskTopBMP::PreviewClicked(bool on) {
    previewOn_ = on;
    StorePreviewPreference(on);
}

// Only remembered here; SaveState receives it at the next random change or close.
void DeskTopBMP::StartupClicked(bool on) { startupWanted_ = on; }

bool DeskTopBMP::RefuseWithoutAlbum() {
    if (selectedAlbum_ >= 0) return false;
    view_.Warn(texts::kNoAlbumSelected, kProgramTitle);
    return true;
}

void DeskTopBMP::AddPictures() {
    // Rows added with no album selected would be shown and never stored.
    if (RefuseWithoutAlbum()) return;
    FileDlg& dialog = SharedFileDlg();
    view_.AskForFiles(dialog, OpenFilter());
    // A cancelled dialog leaves the rows alone and writes nothing.
    if (dialog.Cancel) return;
    for (const std::string& path : dialog.FileNames) AddPicture(path);
    ReportRefusedPictures();
    SaveAlbum();
}

void DeskTopBMP::DeleteSelectedPicture() {
    if (const int row = selectedRow_; row >= 0) {
        rows_.erase(rows_.begin() + row);
        selectedRow_ = -1;
        view_.RemoveRow(row);
        view_.ShowSelectedRow(-1);
        ShowRowCommands();
    }
    SaveAlbum();
    view_.FocusPictureList();
}

void DeskTopBMP::ClearAlbum() {
    if (!view_.AskYesNo(texts::kClearQuestion, texts::kClearCaption)) return;
    ClearRows();
    // Stores the now empty rows, which is what clears the album in the file.
    SaveAlbum();
}

void DeskTopBMP::FilesDropped(const std::vector<std::string>& paths) {
    if (RefuseWithoutAlbum()) return;
    platform::Files& files = platform::Current().files();
    for (const std::string& path : paths) {
        // Folders and files with no wallpaper route are passed over without a word; only paths the
        // settings file cannot hold are named to the user.
        if (!files.IsOrdinaryFile(path)) continue;
        if (WallpaperRouteOf(path) != WallpaperRoute::None) AddPicture(path);
    }
    ReportRefusedPictures();
    SaveAlbum();
}

void DeskTopBMP::ApplySelectedPicture() {
    const std::string path = SelectedPath();
    if (path.empty()) return;
    if (Status missing = MissingPicture(path); !missing) return ReportWallpaperFailure(path, missing);
    const ApplyOutcome outcome = ApplyWallpaper(path, AskInWindow());
    // No route taken means the applier does not take the picture's format.
    if (!outcome.applied)
        ReportWallpaperFailure(path, outcome.status ? Status::Failure("", FailureKind::NotTaken) : outcome.status);
}

void DeskTopBMP::ReportPictureFailure(const char* heading, const std::string& path, const char* reason) {
    view_.Warn(heading + DisplayText(path) + "\r\n" + reason, kProgramTitle);
}

void DeskTopBMP::ReportWallpaperFailure(const std::string& path, const Status& failure) {
    ReportPictureFailure(texts::kWallpaperNotChanged, path, ReasonText(failure.kind(), true));
}

YesNoQuestion DeskTopBMP::AskInWindow() {
    // The function captures this object, so it must not be kept beyond the object's life; here it
    // is only handed to calls made on the spot.
    return [this](const std::string& text, const std::string& caption) { return view_.AskYesNo(text, caption); };
}

void DeskTopBMP::ChangeAtRandom() {
    ReportStoreFailure(view_, StoreAlbumAndEntry());
    const RandomChangeResult result = ChangeWallpaperAtRandom(AskInWindow());
    // The applied picture's row; when nothing was applied there is no row to
    // point at.
    if (result.albumRow >= 0 && result.albumRow < static_cast<int>(rows_.size())) SelectRow(result.albumRow);
    // A picture was chosen and not applied (no picture at all is no failure).
    if (!result.applied && !result.path.empty()) {
        Status failure = MissingPicture(result.path);
        if (failure) failure = result.status ? Status::Failure("", FailureKind::NotTaken) : result.status;
        ReportWallpaperFailure(result.path, failure);
    }
}

void DeskTopBMP::EditSchedule() {
    // With no row the dialog still opens, on an empty schedule, and its result is dropped.
    const int row = selectedRow_;
    PicSet dialog(row < 0 ? std::string() : rows_[static_cast<size_t>(row)].schedule);
    view_.RunScheduleDialog(dialog);
    const std::string& result = dialog.ResultText();
    if (result != PicSet::kNoChange && row >= 0) rows_[static_cast<size_t>(row)].schedule = result;
    SaveAlbum();
}

void DeskTopBMP::EditAlbumList() {
    {
        // The editor reads and writes the names in the settings file itself, so the list is read
        // again afterwards whether it stored or discarded.
        GroupEdit editor;
        view_.RunAlbumEditor(editor);
    }
    // The editor may have removed the album the stored selection pointed at.
    if ((!LoadAlbumNames() || selectedAlbum_ < 0) && !albumNames_.empty()) SelectAlbum(0);
}

void DeskTopBMP::EndProgram() {
    ending_ = true;
    view_.EndProgram();
}

void DeskTopBMP::ShowFullScreen() {
    const std::string path = SelectedPath();
    // A screen of colour alone would not say that the file is not there.
    if (!path.empty())
        if (Status missing = MissingPicture(path); !missing) return FullScreenFailed(path, missing);
    // An empty path is let through and shows the colour alone. Failures found at once come back
    // here; a later one reaches FullScreenFailed from the view.
    if (Status shown = view_.ShowFullScreen(path, FullScreenColour()); !shown) FullScreenFailed(path, shown);
}

void DeskTopBMP::FullScreenFailed(const std::string& path, const Status& failure) {
    ReportPictureFailure(texts::kPictureRefused, path, ReasonText(failure.kind(), false));
}

bool DeskTopBMP::Run(Command command, const CommandInput& input) {
    switch (command) {
    case Command::ChooseAlbum: AlbumChosen(input.index); break;
    case Command::ChooseRow: RowChosen(input.index); break;
    case Command::SwitchPreview: PreviewClicked(input.on); break;
    case Command::SwitchStartup: StartupClicked(input.on); break;
    case Command::SwitchMonitors: MonitorsClicked(input.on); break;
    case Command::AddPictures: AddPictures(); break;
    case Command::DeletePicture: DeleteSelectedPicture(); break;
    case Command::ClearAlbum: ClearAlbum(); break;
    case Command::EditSchedule: EditSchedule(); break;
    case Command::EditAlbumList: EditAlbumList(); break;
    case Command::ApplyPicture: ApplySelectedPicture(); break;
    case Command::ChangeAtRandom: ChangeAtRandom(); break;
    case Command::EndProgram: EndProgram(); break;
    case Command::ShowFullScreen: ShowFullScreen(); break;
    case Command::AddDroppedFiles: FilesDropped(input.paths); break;
    case Command::CloseWindow: CloseRequested(); break;
    default: return false;
    }
    return true;
}

// A switch off when the window opened and off still leaves whatever entry
// there is: none, or another copy's, whose logon change and timed runs
// stay its own.
Status DeskTopBMP::StoreAlbumAndEntry(Status* scheduled) {
    const auto album = static_cast<int16_t>(selectedAlbum_);
    // A file that never had the key keeps having none until the box is ticked.
    if (monitorsWanted_ != ReadMonitorsSwitch())
        if (Status stored = WriteMonitorsSwitch(monitorsWanted_); !stored) return stored;
    if (!startupWanted_ && !startupAtOpen_) return WriteSelectedIndex(album);
    return SaveState(album, startupWanted_, scheduled);
}

void DeskTopBMP::StoreState(bool tellUnscheduled) {
    // A toolkit still hands out the events it had read when 終了 asked it to
    // end, a close among them.
    if (ending_) return;
    Status scheduled;
    ReportStoreFailure(view_, StoreAlbumAndEntry(&scheduled));
    // The switch is on and its timed changes cannot follow the schedules:
    // the user would otherwise never learn it (the line on standard error
    // goes to the session's journal at best).
    if (!scheduled && tellUnscheduled)
        view_.Warn(std::string(texts::kFollowNotScheduled) +
                       (scheduled.kind() == FailureKind::NoScheduler ? texts::kNoScheduler : texts::kSchedulerRefused) +
                       texts::kLogonChangeOnly,
                   kProgramTitle);
}

}  // namespace hinatamado
