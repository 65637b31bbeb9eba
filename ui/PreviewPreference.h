#pragma once
#include <optional>

#include "platform/Status.h"

namespace hinatamado {

// Whether the window previews the selected picture, kept in the per-user
// program settings (application "Tavric", section "QOVA", value "Preview").
// nullopt when the value is not a number.
std::optional<int> ReadPreviewPreference();
Status StorePreviewPreference(bool previewOn);

}  // namespace hinatamado
