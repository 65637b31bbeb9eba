#pragma once
#include <string>

#include "platform/Status.h"

namespace hinatamado {

enum class WallpaperRoute { ActiveDesktop, Bitmap, None };

// Chosen by the file extension, in any letter case: .bmp goes to the
// wallpaper parameter, the system's other picture extensions (.jpg .jpeg
// .gif .png, and .webp .heic .heif .avif where they are read) to Active
// Desktop, anything else nowhere.
WallpaperRoute WallpaperRouteOf(const std::string& path);

struct ApplyOutcome {
    bool applied = false;  // a route was taken and did not fail
    Status status;         // failure of the route taken
};

ApplyOutcome ApplyWallpaper(const std::string& path);
Status SetWallpaperByActiveDesktop(const std::string& path);

}  // namespace hinatamado
