#pragma once
#include <string>
#include <vector>

#include "ui/Command.h"
#include "ui/GroupEditView.h"

namespace hinatamado {

// The album list editor's behaviour: adds and removes album names and stores
// the list as "Groups" when closed with "閉じる" (or Enter or Esc); the close
// box discards the changes. The names are the bytes read from the settings
// file, so a list closed unchanged is stored exactly as it was read.
class GroupEdit {
public:
    GroupEdit();

    void Attach(GroupEditView& view);

    // What the user did: the command of a control of the table, with what
    // came with it; false for a command that is not this dialog's.
    bool Run(Command command, const CommandInput& input = {});

    void RowChosen(int row);
    void AddPressed();
    void RemovePressed();
    // "閉じる", Enter or Esc.
    void ClosePressed();
    // The close box or the system menu.
    void CloseBoxPressed();

    const std::vector<std::string>& Names() const { return names_; }
    int SelectedRow() const { return selected_; }
    bool Stored() const { return stored_; }

private:
    GroupEditView* view_ = nullptr;
    std::vector<std::string> names_;
    int selected_ = -1;
    bool stored_ = false;
};

}  // namespace hinatamado
