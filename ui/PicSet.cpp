/*
 * Reads a schedule text such as "12/25,9-17,0/1/1/1/1/1/0" into switches, box texts and weekday
 * states, takes the user's edits and joins the fields into a text again. The constructor loads the
 * fields, Attach shows them, and Run passes a command to the handler that changes the field it is
 * about. OK and cancel set the result before closing the view, so it is ready once the dialog
 * ends. Without a view the handlers still change the fields.
 */
#include "ui/PicSet.h"

#include <tuple>

#include "core/NumberText.h"
#include "core/StringHelpers.h"
#include "ui/Texts.h"

namespace hinatamado {
namespace {

// The text before and after the first `separator`; without one, everything
// goes to the second box.
std::pair<std::string, std::string> SplitPair(const std::string& part, char separator) {
    const size_t at = part.find(separator);
    if (at == std::string::npos) return {std::string(), part};
    return {part.substr(0, at), part.substr(at + 1)};
}

// A stored weekday value gives a state only when it is the number 0, 1 or 2
// itself: "1.4" is no such number and leaves the box clear, as the schedule
// rule reads it as off.
bool StoredWeekdayState(const std::string& value, WeekdayState& state) {
    // On false the state is left as it was, which in Load is the initial Clear.
    const std::optional<double> number = NumberFromText(HalfWidthNumberText(value));
    if (!number) return false;
    if (*number == 0) state = WeekdayState::Clear;
    else if (*number == 1) state = WeekdayState::Ticked;
    else if (*number == 2) state = WeekdayState::Grey;
    else return false;
    return true;
}

}  // namespace

PicSet::PicSet(const std::string& schedule) { Load(schedule); }

void PicSet::Load(const std::string& schedule) {
    // Empty text keeps the defaults: all switches off, boxes empty, weekdays clear.
    if (schedule.empty()) return;
    const std::vector<std::string> parts = SplitAll(schedule, ",");
    if (!parts[0].empty()) {
        switches_[0] = true;
        std::tie(texts_[0], texts_[1]) = SplitPair(parts[0], '/');
    }
    if (parts.size() > 1 && !parts[1].empty()) {
        switches_[1] = true;
        std::tie(texts_[2], texts_[3]) = SplitPair(parts[1], '-');
    }
    // A schedule of more than three parts is not a weekday schedule.
    if (parts.size() == 3 && !parts[2].empty()) {
        switches_[2] = true;
        const std::vector<std::string> values = SplitAll(parts[2], "/");
        // Missing values leave their days clear, and values past the seventh are ignored.
        for (size_t i = 0; i < weekdays_.size() && i < values.size(); ++i) StoredWeekdayState(values[i], weekdays_[i]);
    }
}

void PicSet::Attach(PicSetView& view) {
    // Set before the loop, as ShowEnabling does nothing while view_ is null. The view is not owned
    // and must outlive its use here.
    view_ = &view;
    for (int part = 0; part < kParts; ++part) {
        view.ShowSwitch(part, switches_[static_cast<size_t>(part)]);
        ShowEnabling(part);
    }
    for (int box = 0; box < kTextBoxes; ++box) view.ShowText(box, texts_[static_cast<size_t>(box)]);
    for (int day = 0; day < kWeekdays; ++day) view.ShowWeekday(day, weekdays_[static_cast<size_t>(day)]);
}

void PicSet::ShowEnabling(int part) {
    if (view_) view_->EnablePart(part, switches_[static_cast<size_t>(part)]);
}

void PicSet::SwitchClicked(int part, bool on) {
    if (part < 0 || part >= kParts) return;
    // The part's texts stay when it is switched off, so switching it on again brings them back; OK
    // leaves them out meanwhile.
    switches_[static_cast<size_t>(part)] = on;
    ShowEnabling(part);
}

void PicSet::TextEdited(int box, const std::string& text) {
    if (box >= 0 && box < kTextBoxes) texts_[static_cast<size_t>(box)] = text;
}

void PicSet::WeekdayClicked(int day) {
    if (day < 0 || day >= kWeekdays) return;
    WeekdayState& state = weekdays_[static_cast<size_t>(day)];
    state = state == WeekdayState::Ticked ? WeekdayState::Clear : WeekdayState::Ticked;
    if (view_) view_->ShowWeekday(day, state);
}

void PicSet::OkPressed() {
    auto refuse = [this] {
        if (view_) view_->TellRefusal(texts::kNumbersWanted, texts::kScheduleCaption);
    };
    std::string date;
    if (switches_[0]) {
        date = texts_[0] + "/" + texts_[1];
        // Refused only when both boxes are empty: "" and "25" pass as "/25". A refusal returns
        // before the result is set and the view closed, so the dialog stays open.
        if (date == "/") return refuse();
    }
    std::string hours;
    if (switches_[1]) {
        hours = texts_[2] + "-" + texts_[3];
        if (hours == "-") return refuse();
    }
    std::string weekdays;
    if (switches_[2]) {
        for (size_t i = 0; i < weekdays_.size(); ++i) {
            if (i > 0) weekdays += '/';
            // The enum values 0 to 2 make one digit each, which StoredWeekdayState reads back.
            weekdays += static_cast<char>('0' + static_cast<int>(weekdays_[i]));
        }
    }
    // With all parts off this is ",,", two characters. A part that is on adds at least two more,
    // as in "/5,,", so the length test below clears only the empty schedule.
    std::string result = date + "," + hours + "," + weekdays;
    // All three parts off: the picture has no schedule.
    if (result.size() < 3) result.clear();
    result_ = result;
    if (view_) view_->Close();
}

bool PicSet::Run(Command command, const CommandInput& input) {
    switch (command) {
    case Command::SwitchPart: SwitchClicked(input.item, input.on); break;
    case Command::EditText: TextEdited(input.item, input.text); break;
    case Command::ClickWeekday: WeekdayClicked(input.item); break;
    case Command::Ok: OkPressed(); break;
    case Command::Cancel: CancelPressed(); break;
    default: return false;
    }
    return true;
}

void PicSet::CancelPressed() {
    result_ = kNoChange;
    if (view_) view_->Close();
}

}  // namespace hinatamado
