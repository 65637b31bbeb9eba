#pragma once
#include <cstdint>
#include <string>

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
};

// Reads the selected album, keeps the pictures whose schedule allows them
// now, applies one of them at random.
RandomChangeResult ChangeWallpaperAtRandom();

}  // namespace hinatamado
