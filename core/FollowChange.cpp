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
// eligible picture a line (a settings entry never holds a line break).
constexpr const char* kStateHeader = "hinatamado follow state 1";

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
    const std::string entry = StartupEntryPath();
    return !entry.empty() && platform::Current().files().Exists(entry);
}

std::string FollowStateText(const FollowState& state) {
    std::string text = std::string(kStateHeader) + "\n" + state.picture + "\n";
    for (const std::string& path : state.eligible) text += path + "\n";
    return text;
}

FollowState FollowStateFrom(const std::string& text) {
    std::vector<std::string> lines = SplitAll(text, "\n");
    if (lines.size() < 3 || lines[0] != kStateHeader || !lines.back().empty()) return {};
    lines.pop_back();
    FollowState state;
    state.picture = lines[1];
    state.eligible.assign(lines.begin() + 2, lines.end());
    return state;
}

Status StoreFollowState(const std::string& picture, const std::vector<std::string>& eligible) {
    return platform::Current().timedRuns().WriteFollowState(FollowStateText({picture, AsSet(eligible)}));
}

FollowChangeResult ChangeToFollowSchedules() {
    FollowChangeResult result;
    std::vector<std::string> eligible;
    const platform::LocalTime now = platform::Current().process().Now();
    for (const PictureEntry& entry : SelectedAlbumEntries())
        if (IsShowableNow(entry.schedule, now)) eligible.push_back(entry.path);
    if (eligible.empty()) return result;

    const FollowState stored = FollowStateFrom(platform::Current().timedRuns().ReadFollowState());
    const std::vector<std::string> set = AsSet(eligible);
    const bool lastStillEligible = std::binary_search(set.begin(), set.end(), stored.picture);
    if (set == stored.eligible && lastStillEligible) return result;

    std::vector<std::string> newcomers;
    for (const std::string& path : eligible)
        if (!std::binary_search(stored.eligible.begin(), stored.eligible.end(), path)) newcomers.push_back(path);
    const std::vector<std::string>& candidates = newcomers.empty() ? eligible : newcomers;
    result.path = candidates[PickAtRandom(candidates.size())];

    ApplyOutcome outcome = ApplyWallpaper(result.path, kNeverAsk);
    result.applied = outcome.applied;
    result.status = outcome.status;
    if (result.applied) result.status = StoreFollowState(result.path, eligible);
    return result;
}

Status ScheduleNextFollow(std::ostream& failures) {
    std::vector<std::string> schedules;
    for (const PictureEntry& entry : SelectedAlbumEntries()) schedules.push_back(entry.schedule);
    auto& timed = platform::Current().timedRuns();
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
    const Program program = ThisProgram();
    platform::Current().timedRuns().CancelFollow(program.path, program.folder);
}

}  // namespace hinatamado
