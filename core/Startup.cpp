#include "core/Startup.h"

#include "core/RandomChange.h"
#include "core/SettingsFile.h"
#include "platform/Platform.h"

namespace hinatamado {

int Main(const std::string& argumentText, const std::function<int()>& openWindow) {
    auto& current = platform::Current();
    IniFile = LocateSettingsFile();
    if (current.files().IsOrdinaryFile(IniFile) && !argumentText.empty()) {
        // An unattended start while any instance runs changes nothing.
        if (current.process().RegisterInstance()) return 0;
        ChangeWallpaperAtRandom();
        return 0;
    }
    current.process().RegisterInstance();
    return openWindow();
}

}  // namespace hinatamado
