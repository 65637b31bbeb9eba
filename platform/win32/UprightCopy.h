#pragma once
// Windows' wallpaper reads the picture itself and ignores its Exif
// Orientation: a phone's picture that says to turn it is handed over as an
// upright BMP copy kept in the user's local application data folder, and so
// is a WebP, which the wallpaper is not known to read.
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform::win32 {

// The path to hand the wallpaper for `path`: `path` itself when the picture
// is stored upright in a format the wallpaper takes, otherwise a copy in %LOCALAPPDATA%\hinatamado\, one per
// picture and version of it, written beside its name and moved into place;
// only the newest few of the program's own copies are kept. The user's
// picture is only read. A picture that does not decode whole (a JPEG whose
// scans' data is cut or corrupt, whatever Windows' decoder says) is refused
// as damaged, before anything is handed to the system; a HEIC, an AVIF, a
// WebP on a system without its codec, and a file that is no picture at all
// are refused as a format not taken, naming it.
Status PathForWallpaper(const std::string& path, std::string& handed);

}  // namespace hinatamado::platform::win32
