#pragma once
#include <functional>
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

// Who answers the applier's one question on the way (text, caption; true
// for Yes). The window asks in a box of its own, so that the box is modal to
// it; the logon change, which has no window, in the system's box. A timed run
// nobody waits for passes `kNeverAsk`: the Active Desktop question is then
// left unasked, as if answered No, and the wallpaper is set all the same.
using YesNoQuestion = std::function<bool(const std::string& text, const std::string& caption)>;
inline const YesNoQuestion kNeverAsk;
bool AskInSystemBox(const std::string& text, const std::string& caption);

ApplyOutcome ApplyWallpaper(const std::string& path, const YesNoQuestion& ask = AskInSystemBox);
Status SetWallpaperByActiveDesktop(const std::string& path, const YesNoQuestion& ask = AskInSystemBox);

}  // namespace hinatamado
