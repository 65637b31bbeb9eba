// Placeholder until the start-up entry lands.
#include "shell/StartupRegistration.h"

#include "core/SettingsFile.h"

namespace hinatamado {
std::string GetSpecialFolderPath(int32_t) { return {}; }
std::string StartupShortcutPath() { return {}; }
bool CreateShortcut(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&, int32_t, int32_t, int32_t) {
    return false;
}
Status SaveState(int16_t selectedAlbum, bool) { return WriteSelectedIndex(selectedAlbum); }
}  // namespace hinatamado
