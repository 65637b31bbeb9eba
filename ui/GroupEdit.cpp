#include "ui/GroupEdit.h"

#include <algorithm>

#include "core/SettingsFile.h"
#include "core/StringHelpers.h"
#include "ui/DisplayText.h"
#include "ui/StoreFailure.h"
#include "ui/Texts.h"

namespace hinatamado {

GroupEdit::GroupEdit() : names_(ReadAlbumNames(IniFile)) {}

void GroupEdit::Attach(GroupEditView& view) {
    view_ = &view;
    std::vector<std::string> shown;
    shown.reserve(names_.size());
    for (const std::string& name : names_) shown.push_back(DisplayText(name));
    view.ShowNames(shown);
}

void GroupEdit::RowChosen(int row) { selected_ = row >= 0 && row < static_cast<int>(names_.size()) ? row : -1; }

void GroupEdit::AddPressed() {
    if (!view_) return;
    const std::optional<std::string> typed = view_->AskText(texts::kAlbumNamePrompt, texts::kAddAlbumCaption);
    if (!typed || typed->empty()) return;
    const std::string& name = *typed;
    // A name the settings file cannot hold would split into other albums or
    // break the file's sections when stored.
    if (std::string problem = AlbumNameProblem(name); !problem.empty()) {
        view_->Warn(problem, texts::kAddAlbumCaption);
        return;
    }
    // Two rows of one name are one section of the file: removing either
    // would leave the album listed, or take the other's pictures with it.
    for (const std::string& existing : names_)
        if (EqualsIgnoringCase(AlbumSection(existing), AlbumSection(name))) {
            view_->Warn(texts::kAlbumNameTaken, texts::kAddAlbumCaption);
            return;
        }
    names_.push_back(name);
    view_->AppendName(DisplayText(name));
}

void GroupEdit::RemovePressed() {
    if (selected_ < 0) return;
    // The standard album stays, though a second row of its name (stored
    // by an earlier version) may go.
    const auto isDefault = [](const std::string& name) { return AlbumSection(name) == kDefaultAlbum; };
    if (isDefault(names_[static_cast<size_t>(selected_)]) &&
        std::count_if(names_.begin(), names_.end(), isDefault) == 1)
        return;
    if (names_.size() == 1) return;
    names_.erase(names_.begin() + selected_);
    const int removed = selected_;
    selected_ = -1;
    if (view_) {
        view_->RemoveName(removed);
        view_->ShowSelectedRow(-1);
    }
}

void GroupEdit::ClosePressed() {
    // On failure the dialog stays open with the list, so nothing typed is lost.
    if (const Status stored = WriteAlbumNames(names_, IniFile); !stored) {
        if (view_) ReportStoreFailure(*view_, stored);
        return;
    }
    // Set only once the write has succeeded, and before the view closes.
    stored_ = true;
    if (view_) view_->Close();
}

bool GroupEdit::Run(Command command, const CommandInput& input) {
    switch (command) {
    case Command::ChooseRow: RowChosen(input.index); break;
    case Command::AddAlbum: AddPressed(); break;
    case Command::RemoveAlbum: RemovePressed(); break;
    case Command::StoreAndClose: ClosePressed(); break;
    case Command::DiscardAndClose: CloseBoxPressed(); break;
    default: return false;
    }
    return true;
}

void GroupEdit::CloseBoxPressed() {
    if (view_) view_->Close();
}

}  // namespace hinatamado
