/*
 * Keeps the wallpaper in step with the selected album's schedules by comparing the pictures
 * eligible now with the set saved after the last successful change, and draws only when something
 * relevant differs. The saved state travels as lines of text, and its eligible list must stay
 * sorted and free of duplicates, since it is compared whole and searched by bisection. Booking the
 * next run is a separate step that works from the schedules alone and does not read that state.
 */
#include "core/FollowChange.h"

#include <algorithm>

#include "core/RandomChange.h"
#include "core/Schedule.h"
#include "core/ScheduleChange.h"
#include "core/Startup.h"
#include "core/StringHelpers.h"
#include "core/WallpaperApplier.h"
#include "platform/Platform.h"
#include "platform/SystemConventions.h"

namespace hinatamado {
namespace {

// The state's first line names its form; then the picture set, then one
// eligible picture a line (a settings entry never holds a line break). The
// second form, only where each monitor got its own picture, has the count of
// the other monitors' pictures after the first picture, and those pictures.
constexpr const char* kStateHeader = "hinatamado follow state 1";
constexpr const char* kMonitorsStateHeader = "hinatamado follow state 2";

// The program file and its folder, as the start-up entry runs them.
struct Program {
    std::string path;
    std::string folder;
};

Program ThisProgram() {
    auto& process = platform::Current().process();
    std::string folder = AddBackslash(process.ExecutableFolder());
    return {folder + process.ExecutableBaseName() + platform::kExecutableExtension, folder};
}

// Gives lists of the same pictures one form, so that == compares them as sets and
// std::binary_search works on them: {b, a, b} becomes {a, b}.
std::vector<std::string> AsSet(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

}  // namespace

std::string StartupEntryPath() {
    std::string folder = platform::Current().shell().SpecialFolderPath(platform::CSIDL_STARTUP);
    if (folder.empty()) return {};
    return AddBackslash(folder) + kProgramTitle + platform::kShortcutExtension;
}

bool StartupSwitchOn() {
    // An empty path, meaning no Startup folder, counts as off.
    const std::string entry = StartupEntryPath();
    return !entry.empty() && platform::Current().files().Exists(entry);
}

std::string FollowStateText(const FollowState& state) {
    std::string text;
    if (state.otherMonitors.empty()) {
        text = std::string(kStateHeader) + "\n" + state.picture + "\n";
    } else {
        // With picture a, one other monitor showing b, and a, b, c eligible, the lines after the
        // header are a, 1, b, a, b, c.
        text = std::string(kMonitorsStateHeader) + "\n" + state.picture + "\n" +
               std::to_string(state.otherMonitors.size()) + "\n";
        for (const std::string& path : state.otherMonitors) text += path + "\n";
    }
    for (const std::string& path : state.eligible) text += path + "\n";
    return text;
}

FollowState FollowStateFrom(const std::string& text) {
    std::vector<std::string> lines = SplitAll(text, "\n");
    // A complete text ends in a line break, which leaves an empty last piece; a text cut off
    // inside a line has none and is refused.
    if (lines.size() < 3 || !lines.back().empty()) return {};
    lines.pop_back();
    FollowState state;
    size_t eligibleFrom = 2;
    if (lines[0] == kMonitorsStateHeader) {
        const std::string& count = lines[2];
        // Digits only, and six at most, so std::stoul can neither throw nor overflow.
        if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos)
            return {};
        const size_t others = std::stoul(count);
        // The writer uses this form only with at least one other picture, so a zero is no valid
        // state. A count of 2 needs five lines, and the eligible ones then start at index 5.
        if (others == 0 || lines.size() < 3 + others) return {};
        state.otherMonitors.assign(lines.begin() + 3, lines.begin() + 3 + static_cast<std::ptrdiff_t>(others));
        eligibleFrom = 3 + others;
    } else if (lines[0] != kStateHeader) {
        return {};
    }
    state.picture = lines[1];
    state.eligible.assign(lines.begin() + static_cast<std::ptrdiff_t>(eligibleFrom), lines.end());
    return state;
}

Status StoreFollowState(const std::string& picture, const std::vector<std::string>& eligible,
                        const std::vector<std::string>& otherMonitors) {
    // Only the eligible list is sorted; the other monitors' pictures keep the order given.
    return platform::Current().timedRuns().WriteFollowState(
        FollowStateText({picture, AsSet(eligible), otherMonitors}));
}

FollowChangeResult ChangeToFollowSchedules() {
    FollowChangeResult result;
    std::vector<std::string> eligible;
    // Read once, so that every picture is judged at the same moment.
    const platform::LocalTime now = platform::Current().process().Now();
    for (const PictureEntry& entry : SelectedAlbumEntries())
        if (IsShowableNow(entry.schedule, now)) eligible.push_back(entry.path);
    if (eligible.empty()) return result;

    // With no usable state the stored list is empty while the current set is not, so the
    // comparison below always leads to a change.
    const FollowState stored = FollowStateFrom(platform::Current().timedRuns().ReadFollowState());
    const std::vector<std::string> set = AsSet(eligible);
    auto stillEligible = [&](const std::string& path) { return std::binary_search(set.begin(), set.end(), path); };
    const bool lastStillEligible = stillEligible(stored.picture) &&
                                   std::all_of(stored.otherMonitors.begin(), stored.otherMonitors.end(), stillEligible);
    if (set == stored.eligible && lastStillEligible) return result;

    std::vector<std::string> newcomers;
    // Stored {a, b} and now {a, b, c} makes c the only newcomer. Stored {a, b, c} and now {a, b}
    // leaves none, yet the sets differ and a picture is still drawn.
    for (const std::string& path : eligible)
        if (!std::binary_search(stored.eligible.begin(), stored.eligible.end(), path)) newcomers.push_back(path);
    ChangeMonitors monitors = MonitorsOfChange();
    const DrawResult drawn = DrawChange(monitors, eligible, newcomers);
    result.path = drawn.pictures.front();

    ApplyOutcome outcome = ApplyDrawn(monitors, drawn, kNeverAsk);
    result.applied = outcome.applied;
    result.status = outcome.status;
    // Saved only after success: a failed change keeps the old state, so the next run still sees
    // the difference and tries again.
    if (result.applied) {
        std::vector<std::string> others;
        // The first picture is already stored as the main one, so pictures a, b, c give the others
        // b, c.
        if (monitors.wallpaper) others.assign(drawn.pictures.begin() + 1, drawn.pictures.end());
        result.status = StoreFollowState(result.path, eligible, others);
    }
    return result;
}

Status ScheduleNextFollow(std::ostream& failures) {
    std::vector<std::string> schedules;
    // Pictures that may not show now count too, as the next change may be the moment one of them
    // becomes eligible.
    for (const PictureEntry& entry : SelectedAlbumEntries()) schedules.push_back(entry.schedule);
    auto& timed = platform::Current().timedRuns();
    // With now at 1000, a change found at 1002 is booked for 1005.
    const int64_t now = timed.UtcNow();
    // A scheduler may take a moment in the past and then drop it: never
    // closer than a few seconds ahead.
    const int64_t at = std::max(
        NextScheduleChange(schedules, now, [&](int64_t moment) { return timed.LocalTimeAt(moment); }), now + 5);
    const Program program = ThisProgram();
    Status status = timed.ScheduleFollow(program.path, program.folder, at);
    if (!status) failures << FailureLine(status.message()) << std::flush;
    return status;
}

void CancelNextFollow() {
    // Built the same way as for scheduling, so both calls pass the same path and folder.
    const Program program = ThisProgram();
    platform::Current().timedRuns().CancelFollow(program.path, program.folder);
}

}  // namespace hinatamado
