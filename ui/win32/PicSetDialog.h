#pragma once
#include <array>

#include "ui/PicSet.h"
#include "ui/PlatformBoxes.h"
#include "ui/win32/LayoutDialog.h"

namespace hinatamado::win32view {

// The display schedule dialog in Win32 controls, modal to its owner for one
// opening.
class PicSetDialog final : public LayoutDialog, public PlatformBoxes<PicSetView> {
public:
    explicit PicSetDialog(PicSet& behaviour) : LayoutDialog(layout::kPicSet), behaviour_(behaviour) {}
    void Run(HWND owner) { RunModal(owner); }

    intptr_t BoxOwner() override { return reinterpret_cast<intptr_t>(Handle()); }
    void ShowSwitch(int part, bool on) override;
    void EnablePart(int part, bool enabled) override;
    void ShowText(int box, const std::string& text) override;
    void ShowWeekday(int day, WeekdayState state) override;
    void Close() override { EndModal(); }

private:
    void Built() override { behaviour_.Attach(*this); }
    void Run(hinatamado::Command command, const CommandInput& input) override { behaviour_.Run(command, input); }
    // The control of the table that runs `command` about `item`.
    HWND Running(hinatamado::Command command, int item) const {
        return Control(layout::FindRunning(layout::kPicSet, command, item)->name);
    }

    PicSet& behaviour_;
};

}  // namespace hinatamado::win32view
