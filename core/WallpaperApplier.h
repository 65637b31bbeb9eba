#pragma once
#include <string>

#include "platform/Status.h"

namespace hinatamado {

enum class WallpaperRoute { ActiveDesktop, Bitmap, None };

// Chosen by the file extension, in any letter case: .jpg .jpeg .gif .png go
// to Active Desktop, .bmp to the wallpaper parameter, anything else nowhere.
WallpaperRoute WallpaperRouteOf(const std::string& path);

struct ApplyOutcome {
    bool applied = false;  // a route was taken and did not fail
    Status status;         // failure of the route taken
};

ApplyOutcome ApplyWallpaper(const std::string& path);
Status SetWallpaperByActiveDesktop(const std::string& path);

}  // namespace hinatamado
