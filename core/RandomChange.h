#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "core/WallpaperApplier.h"
#include "platform/Status.h"

namespace hinatamado {

// Position of the last random pick among that change's eligible pictures;
// 0 when none was eligible.
extern int32_t RandomIndex;

struct RandomChangeResult {
    int32_t randomIndex = 0;
    int albumRow = -1;    // row of the applied picture in its album; -1 when none
    std::string path;     // the picture handed to the applier; "" when none
    bool applied = false;
    Status status;        // failure of the applier, for callers that tell the user
    std::vector<std::string> eligible;  // the eligible pictures' paths, in album order
};

// The entries of the selected album; none when the index names no album.
std::vector<PictureEntry> SelectedAlbumEntries();

// A position in 0 ... count - 1 drawn at random; count must not be 0.
size_t PickAtRandom(size_t count);

// Reads the selected album, keeps the pictures whose schedule allows them
// now, applies one of them at random; `ask` answers the applier's question.
RandomChangeResult ChangeWallpaperAtRandom(const YesNoQuestion& ask = AskInSystemBox);

}  // namespace hinatamado
