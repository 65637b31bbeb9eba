#pragma once
#include <array>
#include <string>

#include "ui/Command.h"
#include "ui/PicSetView.h"

namespace hinatamado {

// The display schedule dialog's behaviour: the schedule it was given in
// three switched parts, and the result text it answers with: "!!" for no
// change, otherwise the new schedule ("" for none).
class PicSet {
public:
    static constexpr const char* kNoChange = "!!";
    static constexpr int kParts = 3;
    static constexpr int kTextBoxes = 4;
    static constexpr int kWeekdays = 7;

    explicit PicSet(const std::string& schedule);

    // Shows the loaded fields in the dialog the toolkit made for this opening.
    void Attach(PicSetView& view);

    // What the user did: the command of a control of the table, with what
    // came with it; false for a command that is not this dialog's.
    bool Run(Command command, const CommandInput& input = {});

    void SwitchClicked(int part, bool on);
    void TextEdited(int box, const std::string& text);
    // A click moves clear and grey to ticked and ticked to clear: the grey
    // state comes only from a stored schedule.
    void WeekdayClicked(int day);
    // OK or Enter.
    void OkPressed();
    // Cancel, Esc or the close box.
    void CancelPressed();

    const std::string& ResultText() const { return result_; }
    bool Switch(int part) const { return switches_[static_cast<size_t>(part)]; }
    const std::string& Text(int box) const { return texts_[static_cast<size_t>(box)]; }
    WeekdayState Weekday(int day) const { return weekdays_[static_cast<size_t>(day)]; }

private:
    void Load(const std::string& schedule);
    void ShowEnabling(int part);

    PicSetView* view_ = nullptr;
    std::array<bool, kParts> switches_{};
    std::array<std::string, kTextBoxes> texts_;
    std::array<WeekdayState, kWeekdays> weekdays_{};
    std::string result_ = kNoChange;
};

}  // namespace hinatamado
