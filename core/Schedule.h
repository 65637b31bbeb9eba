#pragma once
#include <string>
#include <string_view>

#include "platform/Process.h"

namespace hinatamado {

// The leading decimal number of `text`, blanks ignored, full-width digits
// read as digits; 0 without digits.
double LeadingNumber(std::string_view text);

// Whether a picture with display schedule `schedule` may be shown at `now`.
bool IsShowableNow(std::string_view schedule, const platform::LocalTime& now);
// The same at the platform's present local time.
bool IsShowableNow(std::string_view schedule);

}  // namespace hinatamado
