#include "ui/GroupEdit.h"

#include "core/SettingsFile.h"
#include "platform/Platform.h"
#include "ui/DisplayText.h"
#include "ui/StoreFailure.h"
#include "ui/Texts.h"

namespace hinatamado {

GroupEdit::GroupEdit() : names_(ReadAlbumNames(IniFile)) {}

intptr_t GroupEdit::Owner() const { return view_ ? view_->NativeHandle() : 0; }

void GroupEdit::Attach(GroupEditView& view) {
    view_ = &view;
    std::vector<std::string> shown;
    shown.reserve(names_.size());
    for (const std::string& name : names_) shown.push_back(DisplayText(name));
    view.ShowNames(shown);
}

void GroupEdit::RowChosen(int row) { selected_ = row >= 0 && row < static_cast<int>(names_.size()) ? row : -1; }

void GroupEdit::AddPressed() {
    std::string name;
    if (!platform::Current().dialogs().InputBox(Owner(), texts::kAlbumNamePrompt, texts::kAddAlbumCaption, name))
        return;
    if (name.empty()) return;
    // A name the settings file cannot hold would split into other albums or
    // break the file's sections when stored.
    if (std::string problem = AlbumNameProblem(name); !problem.empty()) {
        platform::Current().dialogs().MessageBox(Owner(), problem, texts::kAddAlbumCaption,
                                                 platform::MB_ICONEXCLAMATION);
        return;
    }
    names_.push_back(name);
    if (view_) view_->AppendName(DisplayText(name));
}

void GroupEdit::RemovePressed() {
    if (selected_ < 0) return;
    if (AlbumSection(names_[static_cast<size_t>(selected_)]) == kDefaultAlbum) return;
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
    if (!ReportStoreFailure(Owner(), WriteAlbumNames(names_, IniFile))) return;
    stored_ = true;
    if (view_) view_->Close();
}

void GroupEdit::CloseBoxPressed() {
    if (view_) view_->Close();
}

}  // namespace hinatamado
