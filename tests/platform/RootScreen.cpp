/*
 * Asks an X server, over a connection of its own, for a pixel, for the pixmap a root property
 * names and for a pixmap's size. The connection opens in the constructor, closes in the destructor
 * and may be null, so open() must hold before the queries. Size queries share one error counter
 * and must not overlap.
 */
#include "RootScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace hinatamado::testing {
namespace {

int xErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

Display* Of(void* display) { return static_cast<Display*>(display); }

int Channel(unsigned long pixel, unsigned long mask) {
    // Mask F800 gives shift 11, and its full field 31 becomes 255. The mask must not be zero.
    int shift = __builtin_ctzl(mask);
    return static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

}  // namespace

RootScreen::RootScreen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

RootScreen::~RootScreen() {
    if (display_) XCloseDisplay(Of(display_));
}

Rgb RootScreen::Pixel(int x, int y) {
    XImage* image = XGetImage(Of(display_), DefaultRootWindow(Of(display_)), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {};
    unsigned long pixel = XGetPixel(image, 0, 0);
    Rgb rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask), Channel(pixel, image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

unsigned long RootScreen::PixmapProperty(const char* name) {
    Atom property = XInternAtom(Of(display_), name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long pixmap = 0;
    if (XGetWindowProperty(Of(display_), DefaultRootWindow(Of(display_)), property, 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1)
        pixmap = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return pixmap;
}

bool RootScreen::PixmapSize(unsigned long pixmap, unsigned& width, unsigned& height) {
    // Xlib's default handler would end the process when the pixmap is gone.
    auto previous = XSetErrorHandler(&CountError);
    xErrors = 0;
    Window root;
    int x, y;
    unsigned border, depth;
    width = height = 0;
    XGetGeometry(Of(display_), pixmap, &root, &x, &y, &width, &height, &border, &depth);
    // Brings in outstanding errors while CountError is still installed.
    XSync(Of(display_), False);
    XSetErrorHandler(previous);
    return xErrors == 0;
}

}  // namespace hinatamado::testing
