#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PictureDraw.h"
#include "platform/Desktop.h"

#include "core/SettingsFile.h"
#include "core/WallpaperApplier.h"
#include "platform/Status.h"

namespace hinatamado {

// Position of the last random pick among that change's eligible pictures
// (with a picture a monitor, the first monitor's); 0 when none was eligible.
extern int32_t RandomIndex;

struct RandomChangeResult {
    int32_t randomIndex = 0;
    int albumRow = -1;    // row of the applied picture in its album; -1 when none
    std::string path;     // the picture handed to the applier; "" when none
    bool applied = false;
    Status status;        // failure of the applier, for callers that tell the user
    std::vector<std::string> eligible;  // the eligible pictures' paths, in album order
    std::vector<std::string> monitorPaths;  // with a picture a monitor, each monitor's; `path` the first
};

// The entries of the selected album; none when the index names no album.
std::vector<PictureEntry> SelectedAlbumEntries();
// What tells the selected album's draw from another's: the settings file
// and the album's section.
std::string SelectedAlbumDrawName();

// The monitors a random change gives a picture each: with the switch on and
// a desktop that takes a picture a monitor of two or more; otherwise one
// place for the one picture of every monitor.
struct ChangeMonitors {
    std::unique_ptr<platform::DesktopWallpaper> wallpaper;  // nullptr: one picture for all
    std::vector<std::string> ids;
    std::vector<MonitorShape> shapes;  // one a monitor; a single Any for one picture
};
ChangeMonitors MonitorsOfChange();

// Draws the change's pictures from `eligible`, `preferred` first, against
// the stored draw of the selected album.
DrawResult DrawChange(const ChangeMonitors& monitors, const std::vector<std::string>& eligible,
                      const std::vector<std::string>& preferred = {});
// Shows `pictures` (one a monitor of `monitors`), or the one picture as
// ApplyWallpaper does; on success stores the draw, silently: a draw not
// kept only starts anew.
ApplyOutcome ApplyDrawn(ChangeMonitors& monitors, const DrawResult& drawn, const YesNoQuestion& ask);

// A position in 0 ... count - 1 drawn at random; count must not be 0.
size_t PickAtRandom(size_t count);

// Reads the selected album, keeps the pictures whose schedule allows them
// now, applies one of them at random; `ask` answers the applier's question.
RandomChangeResult ChangeWallpaperAtRandom(const YesNoQuestion& ask = AskInSystemBox);

}  // namespace hinatamado
