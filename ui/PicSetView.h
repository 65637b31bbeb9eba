#pragma once
#include <string>

#include "ui/UserQuestions.h"

namespace hinatamado {

enum class WeekdayState { Clear = 0, Ticked = 1, Grey = 2 };

// What the schedule dialog's behaviour asks of a toolkit. Every call shows
// state the behaviour already holds; none of them reports back.
class PicSetView : public UserQuestions {
public:
    virtual ~PicSetView() = default;
    // part 0 date, 1 hours, 2 weekdays.
    virtual void ShowSwitch(int part, bool on) = 0;
    // The part's text boxes or weekday boxes enabled or not.
    virtual void EnablePart(int part, bool enabled) = 0;
    // box 0..3: month, day, first hour, last hour.
    virtual void ShowText(int box, const std::string& text) = 0;
    virtual void ShowWeekday(int day, WeekdayState state) = 0;
    // Ends the modal dialog.
    virtual void Close() = 0;
};

}  // namespace hinatamado
