#pragma once
// Reads back what an X server shows, kept apart from the tests because
// Xlib's macros (Status, RootWindow) clash with the program's names.
#include <string>

namespace hinatamado::testing {

struct Rgb {
    int red = -1, green = -1, blue = -1;
};

class RootScreen {
public:
    explicit RootScreen(const std::string& display);
    ~RootScreen();
    RootScreen(const RootScreen&) = delete;
    RootScreen& operator=(const RootScreen&) = delete;

    bool open() const { return display_ != nullptr; }
    Rgb Pixel(int x, int y);
    // The pixmap a root window property of type PIXMAP names, 0 when unset.
    unsigned long PixmapProperty(const char* name);
    // Whether `pixmap` still exists on the server, and its size.
    bool PixmapSize(unsigned long pixmap, unsigned& width, unsigned& height);

private:
    void* display_;
};

}  // namespace hinatamado::testing
