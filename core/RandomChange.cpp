/*
 * Carries out one random change on the selected album, from reading its entries to handing the
 * chosen pictures to the desktop. ChangeWallpaperAtRandom filters the entries by schedule, then
 * MonitorsOfChange, DrawChange and ApplyDrawn run in that order, each using what the one before
 * returned. Monitor ids, shapes and drawn pictures correspond by index. The stored draw is read in
 * DrawChange but written back only in ApplyDrawn after success, so a failed change does not use up
 * its pictures.
 */
#include "core/RandomChange.h"

#include <algorithm>
#include <chrono>
#include <optional>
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
    // The clock goes in as two halves because seed_seq keeps only 32 bits of each value.
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), static_cast<uint32_t>(clock),
                       static_cast<uint32_t>(clock >> 32)};
    return std::mt19937_64(seed);
}

// Tied to a scope so that the pointer is restored on every way out of the change, an exception
// included.
class BusyPointer {
public:
    BusyPointer() { platform::Current().dialogs().SetBusyPointer(true); }
    ~BusyPointer() { platform::Current().dialogs().SetBusyPointer(false); }
};

}  // namespace

namespace {

// The selected album's name as the list gives it; none when the index
// names no album.
std::optional<std::string> SelectedAlbumName() {
    const std::vector<std::string> albums = ReadAlbumNames();
    const int32_t selected = SelectedIndexFromText(ReadSelectedIndexText());
    // An index that names no album has nothing to offer.
    if (selected < 0 || static_cast<size_t>(selected) >= albums.size()) return std::nullopt;
    return albums[static_cast<size_t>(selected)];
}

}  // namespace

std::vector<PictureEntry> SelectedAlbumEntries() {
    const std::optional<std::string> album = SelectedAlbumName();
    return album ? ReadAlbum(*album) : std::vector<PictureEntry>();
}

// AlbumSection drops the blanks around the name, so "標準" and " 標準 " share one draw. Without a
// selected album the name is empty.
std::string SelectedAlbumDrawName() {
    const std::optional<std::string> album = SelectedAlbumName();
    return album ? IniFile + "\t[" + AlbumSection(*album) + "]" : std::string();
}

size_t PickAtRandom(size_t count) {
    std::mt19937_64 generator = SeededGenerator();
    // A count of 0 would wrap count - 1 to the largest size_t and give a position far outside the
    // list.
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    return pick(generator);
}

ChangeMonitors MonitorsOfChange() {
    ChangeMonitors one;
    // The fallback of every early return below: no wallpaper object and a single shape, so that
    // one picture is drawn.
    one.shapes = {MonitorShape::Any};
    if (!ReadMonitorsSwitch()) return one;
    Status status;
    std::unique_ptr<platform::DesktopWallpaper> wallpaper = platform::Current().desktop().CreateDesktopWallpaper(status);
    uint32_t count = 0;
    if (!wallpaper || !wallpaper->GetMonitorDevicePathCount(count) || count < 2) return one;
    ChangeMonitors each;
    for (uint32_t index = 0; index < count; ++index) {
        std::string id;
        platform::MonitorRect rect;
        // A monitor the desktop cannot place makes the change one picture for all.
        if (!wallpaper->GetMonitorDevicePathAt(index, id) || !wallpaper->GetMonitorRECT(id, rect)) return one;
        each.ids.push_back(id);
        each.shapes.push_back(ShapeOf(rect.Width(), rect.Height()));
    }
    // Moved in last, since the loop still calls it. A non-null wallpaper is what later selects the
    // path with a picture a monitor.
    each.wallpaper = std::move(wallpaper);
    return each;
}

DrawResult DrawChange(const ChangeMonitors& monitors, const std::vector<std::string>& eligible,
                      const std::vector<std::string>& preferred) {
    auto& current = platform::Current();
    DrawRequest request{SelectedAlbumDrawName(), eligible, preferred, monitors.shapes};
    // One generator serves all picks of this draw; both callbacks borrow locals and must not
    // outlive the call.
    std::mt19937_64 generator = SeededGenerator();
    return DrawPictures(
        request, DrawStateFrom(current.timedRuns().ReadDrawState()),
        [&](const std::string& path, int& width, int& height) {
            return current.desktop().UprightPictureSize(path, width, height);
        },
        [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(generator); });
}

ApplyOutcome ApplyDrawn(ChangeMonitors& monitors, const DrawResult& drawn, const YesNoQuestion& ask) {
    ApplyOutcome outcome;
    if (!monitors.wallpaper || drawn.pictures.size() < 2) {
        // With nothing eligible the applier gets an empty path, and its outcome becomes the
        // result.
        outcome = ApplyWallpaper(drawn.pictures.empty() ? std::string() : drawn.pictures.front(), ask);
    } else {
        // A picture no route takes changes nothing, as it does alone.
        for (const std::string& path : drawn.pictures)
            if (WallpaperRouteOf(path) == WallpaperRoute::None) return ApplyWallpaper(path, ask);
        // Stops at the first failure: if the second of three monitors fails, the third is not set
        // and Apply is not called.
        for (size_t i = 0; i < drawn.pictures.size() && outcome.status; ++i)
            outcome.status = monitors.wallpaper->SetWallpaper(monitors.ids[i], drawn.pictures[i]);
        if (outcome.status) outcome.status = monitors.wallpaper->Apply();
        outcome.applied = outcome.status.ok();
    }
    if (outcome.applied) platform::Current().timedRuns().WriteDrawState(DrawStateText(drawn.state));
    return outcome;
}

RandomChangeResult ChangeWallpaperAtRandom(const YesNoQuestion& ask) {
    BusyPointer busy;
    RandomChangeResult result;

    // Maps a position among the eligible pictures to its album row: if only rows 1 and 3 may be
    // shown, rows is {1, 3} and position 1 means row 3.
    std::vector<int> rows;
    const std::vector<PictureEntry> entries = SelectedAlbumEntries();
    // Read once, so that all entries are judged at the same moment even if the hour turns
    // meanwhile.
    const platform::LocalTime now = platform::Current().process().Now();
    for (size_t row = 0; row < entries.size(); ++row)
        if (IsShowableNow(entries[row].schedule, now)) {
            rows.push_back(static_cast<int>(row));
            result.eligible.push_back(entries[row].path);
        }

    RandomIndex = 0;
    ChangeMonitors monitors;
    DrawResult drawn;
    if (!rows.empty()) {
        monitors = MonitorsOfChange();
        drawn = DrawChange(monitors, result.eligible);
        // The first of the album's entries of that path.
        const auto chosen = static_cast<size_t>(
            std::find(result.eligible.begin(), result.eligible.end(), drawn.pictures.front()) - result.eligible.begin());
        RandomIndex = static_cast<int32_t>(chosen);
        result.albumRow = rows[chosen];
        result.path = result.eligible[chosen];
        if (monitors.wallpaper) result.monitorPaths = drawn.pictures;
    }
    result.randomIndex = RandomIndex;

    ApplyOutcome outcome = ApplyDrawn(monitors, drawn, ask);
    result.applied = outcome.applied;
    result.status = outcome.status;
    // Only the row is withdrawn on failure; path and randomIndex still tell which picture was
    // tried.
    if (!result.applied) result.albumRow = -1;
    return result;
}

}  // namespace hinatamado
