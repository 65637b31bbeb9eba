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

// Whether the applier may ask the user a question on the way. A timed run
// nobody waits for never asks: the Active Desktop question is then left
// unasked, as if answered No, and the wallpaper is set all the same.
enum class Questions { Ask, Never };

ApplyOutcome ApplyWallpaper(const std::string& path, Questions questions = Questions::Ask);
Status SetWallpaperByActiveDesktop(const std::string& path, Questions questions = Questions::Ask);

}  // namespace hinatamado
