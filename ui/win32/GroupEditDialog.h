#pragma once
#include "ui/GroupEdit.h"
#include "ui/PlatformBoxes.h"
#include "ui/win32/LayoutDialog.h"

namespace hinatamado::win32view {

// The album list editor in Win32 controls, modal to its owner for one
// opening. "閉じる", Enter and Esc store the list; the close box does not.
class GroupEditDialog final : public LayoutDialog, public PlatformBoxes<GroupEditView> {
public:
    explicit GroupEditDialog(GroupEdit& behaviour) : LayoutDialog(layout::kGroupEdit), behaviour_(behaviour) {}
    void Run(HWND owner) { RunModal(owner); }

    intptr_t BoxOwner() override { return reinterpret_cast<intptr_t>(Handle()); }
    void ShowNames(const std::vector<std::string>& names) override;
    void AppendName(const std::string& name) override;
    void RemoveName(int row) override;
    void ShowSelectedRow(int row) override;
    void Close() override { EndModal(); }

private:
    void Built() override { behaviour_.Attach(*this); }
    void Run(hinatamado::Command command, const CommandInput& input) override { behaviour_.Run(command, input); }

    GroupEdit& behaviour_;
};

}  // namespace hinatamado::win32view
