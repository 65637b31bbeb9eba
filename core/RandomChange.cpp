/*
 * Changes the wallpaper once: the album's entries are filtered by schedule at a single moment, one
 * survivor is drawn, and its path goes to the applier. The result is filled along the way and
 * returned also when nothing was eligible or applying failed. Each change overwrites the shared
 * RandomIndex, so it describes the latest one.
 */
#include "core/RandomChange.h"

#include <chrono>
#include <random>
#include <vector>

#include "core/NumberText.h"
#include "core/Schedule.h"
#include "core/SettingsFile.h"
#include "core/WallpaperApplier.h"
#include "platform/Platform.h"

namespace hinatamado {

int32_t RandomIndex = 0;

namespace {

// Seeded anew for every change from the clock and the system's entropy, so
// two changes within one clock tick still differ.
std::mt19937_64 SeededGenerator() {
    std::random_device entropy;
    auto clock = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // seed_seq keeps 32 bits of each value, so the clock goes in as two halves.
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), static_cast<uint32_t>(clock),
                       static_cast<uint32_t>(clock >> 32)};
    return std::mt19937_64(seed);
}

// Ties the busy pointer to a scope, so that leaving the change by any return switches it off
// again.
class BusyPointer {
public:
    BusyPointer() { platform::Current().dialogs().SetBusyPointer(true); }
    ~BusyPointer() { platform::Current().dialogs().SetBusyPointer(false); }
};

}  // namespace

std::vector<PictureEntry> SelectedAlbumEntries() {
    const std::vector<std::string> albums = ReadAlbumNames();
    const int32_t selected = SelectedIndexFromText(ReadSelectedIndexText());
    // An index that names no album has nothing to offer.
    if (selected < 0 || static_cast<size_t>(selected) >= albums.size()) return {};
    return ReadAlbum(albums[static_cast<size_t>(selected)]);
}

size_t PickAtRandom(size_t count) {
    std::mt19937_64 generator = SeededGenerator();
    // Both bounds are inclusive, hence the - 1; a count of 0 would wrap to the largest size_t.
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    return pick(generator);
}

RandomChangeResult ChangeWallpaperAtRandom(const YesNoQuestion& ask) {
    BusyPointer busy;
    RandomChangeResult result;

    // Grows in step with result.eligible, so one position serves both. If album rows 1 and 3 are
    // eligible, drawing position 1 gives albumRow 3 and randomIndex 1.
    std::vector<int> rows;
    const std::vector<PictureEntry> entries = SelectedAlbumEntries();
    const platform::LocalTime now = platform::Current().process().Now();
    for (size_t row = 0; row < entries.size(); ++row)
        if (IsShowableNow(entries[row].schedule, now)) {
            rows.push_back(static_cast<int>(row));
            result.eligible.push_back(entries[row].path);
        }

    RandomIndex = 0;
    if (!rows.empty()) {
        size_t chosen = PickAtRandom(rows.size());
        RandomIndex = static_cast<int32_t>(chosen);
        result.albumRow = rows[chosen];
        result.path = result.eligible[chosen];
    }
    result.randomIndex = RandomIndex;

    // Called with an empty path too when nothing was eligible; the applier's outcome then supplies
    // the status.
    ApplyOutcome outcome = ApplyWallpaper(result.path, ask);
    result.applied = outcome.applied;
    result.status = outcome.status;
    // The path and the random index stay, so a caller can still tell which picture was tried.
    if (!result.applied) result.albumRow = -1;
    return result;
}

}  // namespace hinatamado
