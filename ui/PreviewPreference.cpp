/*
 * Keeps the preview switch as a number text in the program settings, written as "1" or "0".
 */
#include "ui/PreviewPreference.h"

#include "core/NumberText.h"
#include "platform/Platform.h"

namespace hinatamado {
namespace {
const char* const kApplication = "Tavric";
const char* const kSection = "QOVA";
const char* const kValue = "Preview";
}  // namespace

std::optional<int> ReadPreviewPreference() {
    const std::string text = platform::Current().preferences().GetSetting(kApplication, kSection, kValue, "1");
    const std::optional<int64_t> number = WholeNumberFromText(text);
    // The range is checked before narrowing to int, so 2147483648 gives nullopt instead of a
    // changed value; other numbers, such as 2, pass through.
    if (!number || *number < INT32_MIN || *number > INT32_MAX) return std::nullopt;
    return static_cast<int>(*number);
}

Status StorePreviewPreference(bool previewOn) {
    return platform::Current().preferences().SaveSetting(kApplication, kSection, kValue, previewOn ? "1" : "0");
}

}  // namespace hinatamado
