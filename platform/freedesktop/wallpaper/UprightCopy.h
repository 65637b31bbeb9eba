#pragma once
// A desktop that is handed a path reads the picture itself; where it would
// show a phone's picture sideways, or cannot read its format (WebP, HEIC,
// AVIF), it is handed an upright PNG copy instead, kept in the user's cache
// folder.
#include <string>
#include <vector>

#include "platform/Desktop.h"

#include "platform/Status.h"
#include "platform/freedesktop/wallpaper/DesktopSession.h"

namespace hinatamado::platform::freedesktop {

// What a desktop's own picture reader does, as measured with its Debian 12
// component (see the README's table); a desktop not measured here is taken
// to do neither, since an upright PNG shows right on every one.
struct DesktopPictureReading {
    bool turnsByOrientation = false;  // honours the Exif Orientation tag
    bool readsWebp = false;
    bool readsHeif = false;  // HEIC and AVIF
};
DesktopPictureReading PictureReadingOf(DesktopSession session);

// The path to hand the desktop for `path`: `path` itself when the desktop
// shows it as it is, otherwise a copy in $XDG_CACHE_HOME/hinatamado/
// (default ~/.cache/hinatamado/, private to the user), written beside its
// name and renamed into place. One copy per picture and version of it; only
// the newest few of the program's own copies are kept. The user's picture
// is only read. A picture that does not decode whole (cut short, damaged,
// changing while it is read) is refused with the decoder's word and kind,
// and no path is handed: the desktop would show it half grey.
Status PathForDesktop(const std::string& path, DesktopPictureReading reading, std::string& handed);

// One picture of `width` x `height` pixels for a desktop that spans one
// picture over all its monitors: each part's picture, upright, covering its
// place (in the composed picture's pixels), black between them. Kept in the
// same folder as the upright copies and by the same rules, named `spanned-`
// and a key of the pictures, their versions and their places; the newest
// few kept. Every picture must decode whole, or nothing is written.
struct ComposedPart {
    std::string path;
    MonitorRect rect;
};
Status ComposedPictureForDesktop(const std::vector<ComposedPart>& parts, int width, int height, std::string& handed);

// Whether `path` is one of the program's composed pictures.
bool IsComposedPicture(const std::string& path);

}  // namespace hinatamado::platform::freedesktop
