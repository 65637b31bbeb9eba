#include "core/Startup.h"

#include "core/FollowChange.h"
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
        // An unattended start while any instance runs changes nothing; a
        // timed run then still keeps the chain of timed runs going.
        const bool earlier = current.process().RegisterInstance();
        if (argumentText == kFollowArgument) {
            // The start-up switch is the user's consent to unattended
            // changes: without it a timed run left behind does nothing.
            if (!StartupSwitchOn()) return 0;
            bool failed = false;
            if (!earlier) {
                FollowChangeResult change = ChangeToFollowSchedules();
                if (!change.status) {
                    failures << FailureLine(change.status.message()) << std::flush;
                    failed = true;
                }
            }
            ScheduleNextFollow(failures);
            return failed ? 1 : 0;
        }
        if (earlier) return 0;
        RandomChangeResult change = ChangeWallpaperAtRandom();
        if (!change.status) failures << FailureLine(change.status.message()) << std::flush;
        if (StartupSwitchOn()) {
            if (change.applied) {
                const std::vector<std::string> others(
                    change.monitorPaths.empty() ? change.monitorPaths.end() : change.monitorPaths.begin() + 1,
                    change.monitorPaths.end());
                Status stored = StoreFollowState(change.path, change.eligible, others);
                if (!stored) failures << FailureLine(stored.message()) << std::flush;
            }
            ScheduleNextFollow(failures);
        }
        return change.status ? 0 : 1;
    }
    // A timed run nobody asked for at that moment never opens the window,
    // also when the settings file has gone since it was scheduled.
    if (argumentText == kFollowArgument) return 0;
    current.process().RegisterInstance();
    // One window per settings file: a second would store its albums over
    // the first one's.
    switch (current.process().ClaimAlbumManagerWindow(IniFile)) {
    case platform::WindowClaim::Claimed: break;
    case platform::WindowClaim::HandedOver: return 0;
    case platform::WindowClaim::NoAnswer:
        failures << FailureLine("ひなたまどのウィンドウが開いていますが、応答しません。") << std::flush;
        return 1;
    }
    return openWindow();
}

}  // namespace hinatamado
