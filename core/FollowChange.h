#pragma once
// The timed runs: while the start-up switch is on, the program runs itself
// again at the next moment the selected album's schedules allow another set
// of pictures, and changes the wallpaper then.
#include <ostream>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace hinatamado {

// The argument of a timed run.
inline constexpr const char* kFollowArgument = "/follow";

// The start-up entry: the Startup folder, the program title, the system's
// shortcut extension; "" when the system knows no Startup folder.
std::string StartupEntryPath();
// Whether the start-up switch is on: the entry is there.
bool StartupSwitchOn();

// What the last successful change of a start-up or timed run left: the
// picture it set (the first monitor's), the pictures eligible then, and the
// other monitors' pictures where each monitor got its own.
struct FollowState {
    std::string picture;
    std::vector<std::string> eligible;
    std::vector<std::string> otherMonitors;
    bool operator==(const FollowState&) const = default;
};
std::string FollowStateText(const FollowState& state);
// Text that is not a state gives the empty state.
FollowState FollowStateFrom(const std::string& text);

// Stores the state after a successful change.
Status StoreFollowState(const std::string& picture, const std::vector<std::string>& eligible,
                        const std::vector<std::string>& otherMonitors = {});

struct FollowChangeResult {
    bool applied = false;
    std::string path;  // the picture applied, "" when none
    Status status;     // failure of the applier or of storing the state
};

// The change of a timed run. Changes the wallpaper only when the eligible
// pictures are not those of the stored state, or a picture set last is no
// longer among them; then it draws from the pictures that have just become
// eligible, if any, else from all eligible ones (with a picture a monitor,
// the first monitor's so, the others' from the rest). Asks nothing.
FollowChangeResult ChangeToFollowSchedules();

// Schedules the next timed run at the next change of the selected album's
// eligible pictures; a failure becomes one line on `failures`, and is
// returned for a window to tell.
Status ScheduleNextFollow(std::ostream& failures);
// Removes the scheduled timed run.
void CancelNextFollow();

}  // namespace hinatamado
