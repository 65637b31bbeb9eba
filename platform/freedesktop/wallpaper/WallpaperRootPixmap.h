#pragma once
// The X11 half of the root window route, kept apart so that the X headers'
// names stay out of the program's and Qt's.
#include <cstdint>
#include <functional>
#include <string>

namespace hinatamado::platform::freedesktop {

// Takes one row of a monitor's picture, rows top to bottom, each pixel
// 0x..RRGGBB (the top byte is ignored).
using MonitorRow = std::function<void(int y, const uint32_t* pixels, int width)>;

// Where rows y to y + count - 1 of a monitor's picture may be written in
// place, each right after the one before, before they are handed to the
// MonitorRow; nullptr where they may not.
using MonitorPlace = std::function<uint32_t*(int y, int count)>;

// Draws the picture for one monitor of `width` x `height` pixels into `row`
// (or in `place` first); "" on success, otherwise what went wrong.
using DrawMonitor = std::function<std::string(int width, int height, const MonitorRow& row, const MonitorPlace& place)>;

// Connects to $DISPLAY and makes a picture the root window's lasting
// background: `draw` is asked once for each monitor (once for each size when
// several monitors are alike), and what no monitor shows stays black.
// "" on success, otherwise what went wrong.
std::string PutRootPixmap(const DrawMonitor& draw);

// Which of the pictures the RandR monitor named `name` shows.
using PictureOfMonitor = std::function<int(const std::string& name)>;
// Draws picture `picture` for a monitor, as DrawMonitor does.
using DrawPicture =
    std::function<std::string(int picture, int width, int height, const MonitorRow& row, const MonitorPlace& place)>;

// As PutRootPixmap, each monitor with the picture `pictureOf` says for it:
// `draw` is asked once for each picture and size, the monitors one after
// the other, so no more than one monitor's band is ever held.
std::string PutRootPixmaps(const PictureOfMonitor& pictureOf, const DrawPicture& draw);

}  // namespace hinatamado::platform::freedesktop
