#include "core/Startup.h"

#include "core/RandomChange.h"
#include "core/SettingsFile.h"
#include "platform/Platform.h"

namespace hinatamado {

std::string FailureLine(const std::string& message) {
    std::string line = "hinatamado: ";
    for (char c : message) {
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else line += c;
    }
    return line + "\n";
}

int Main(const std::string& argumentText, const std::function<int()>& openWindow, std::ostream& failures) {
    auto& current = platform::Current();
    IniFile = LocateSettingsFile();
    if (current.files().IsOrdinaryFile(IniFile) && !argumentText.empty()) {
        // An unattended start while any instance runs changes nothing.
        if (current.process().RegisterInstance()) return 0;
        RandomChangeResult change = ChangeWallpaperAtRandom();
        if (!change.status) {
            failures << FailureLine(change.status.message()) << std::flush;
            return 1;
        }
        return 0;
    }
    current.process().RegisterInstance();
    return openWindow();
}

}  // namespace hinatamado
