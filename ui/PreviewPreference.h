#pragma once
#include <optional>

namespace hinatamado {

// Whether the window previews the selected picture, kept in the per-user
// program settings (application "Tavric", section "QOVA", value "Preview").
// nullopt when the value is absent or not a number.
std::optional<int> ReadPreviewPreference();
void StorePreviewPreference(bool previewOn);

}  // namespace hinatamado
