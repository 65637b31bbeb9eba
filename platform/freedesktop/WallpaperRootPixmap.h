#pragma once
// The X11 half of the root window route, kept apart because Xlib's macros
// (Status, None, Bool) clash with the program's and Qt's names.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hinatamado::platform::freedesktop {

// Pixels of the screen size, row after row, each 0xffRRGGBB.
using RootPicture = std::function<std::vector<uint32_t>(int width, int height)>;

// Connects to $DISPLAY, asks `draw` for a picture of the default screen's
// size and makes it the root window's lasting background. "" on success,
// otherwise what went wrong.
std::string PutRootPixmap(const RootPicture& draw);

}  // namespace hinatamado::platform::freedesktop
