/*
 * Paints a picture into a server-side pixmap and makes that the X root window's background,
 * leaving the pixmap alive after the connection closes. The caller's function supplies the pixels,
 * which are converted to the screen's own layout and uploaded before any root window property is
 * touched. Protocol errors arrive asynchronously, so they are counted by a temporary handler and
 * looked at only after an XSync. The order of the later steps matters: the old pixmap's owner is
 * ended only once the new background has been accepted.
 */
#include "platform/freedesktop/WallpaperRootPixmap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace hinatamado::platform::freedesktop {
namespace {

// Xlib's own handler ends the process on any protocol error; ours counts them
// so that a refused request becomes an error text.
int xErrors = 0;
// Xlib ignores the return value; the count is what PutRootPixmap reads after each XSync.
int CountError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// The Xlib error handler and the counter are shared by the whole process, so two traps must not be
// active on different threads at once. The former handler comes back when the trap goes out of
// scope.
class ErrorTrap {
public:
    ErrorTrap() : previous_(XSetErrorHandler(&CountError)) { xErrors = 0; }
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    XErrorHandler previous_;
};

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Fits an 8-bit colour value into the bits of a visual's mask. For mask 0xf800 the shift is 11 and
// the width 5, so 0xff becomes 0xff >> 3 = 31, and 31 << 11 = 0xf800. Masks wider than 8 bits
// shift the value up instead.
unsigned long Channel(unsigned value8, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    unsigned long value = bits >= 8 ? static_cast<unsigned long>(value8) << (bits - 8) : value8 >> (8 - bits);
    return (value << shift) & mask;
}

// Expects width * height pixels; PutRootPixmap checks this first. The caller releases the result
// with XDestroyImage.
XImage* ToXImage(Display* display, Visual* visual, int depth, const std::vector<uint32_t>& pixels, int width,
                 int height) {
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image) return nullptr;
    // Allocated with malloc because XDestroyImage frees the data along with the image. The row
    // length is the one XCreateImage worked out from the depth and the 32-bit padding.
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    // Copying whole pixels works only when the server's byte order matches this machine's;
    // otherwise XPutPixel below arranges the bytes.
    bool nativeOrder = (std::endian::native == std::endian::little) == (image->byte_order == LSBFirst);
    if (image->bits_per_pixel == 32 && nativeOrder && visual->red_mask == 0xff0000 &&
        visual->green_mask == 0xff00 && visual->blue_mask == 0xff) {
        // The common 24-bit screen has our pixel layout already.
        for (int y = 0; y < height; ++y)
            std::memcpy(image->data + static_cast<size_t>(y) * image->bytes_per_line,
                        pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
        return image;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t c = pixels[static_cast<size_t>(y) * width + x];
            XPutPixel(image, x, y,
                      Channel((c >> 16) & 0xff, visual->red_mask) | Channel((c >> 8) & 0xff, visual->green_mask) |
                          Channel(c & 0xff, visual->blue_mask));
        }
    return image;
}

// Gives None when the property is missing or is not exactly one pixmap id.
Pixmap PixmapProperty(Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = None;
    // Xlib hands back format 32 items as longs, whatever their size on the wire, which is why the
    // data can be read as a Pixmap.
    if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        pixmap = *reinterpret_cast<Pixmap*>(data);
    if (data) XFree(data);
    return pixmap;
}

}  // namespace

std::string PutRootPixmap(const RootPicture& draw) {
    ErrorTrap trap;  // outlives the connection, so closing it cannot end the process either
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) return "cannot open the X display";
    Display* d = display.get();

    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    Visual* visual = DefaultVisual(d, screen);
    int depth = DefaultDepth(d, screen);
    int width = DisplayWidth(d, screen);
    int height = DisplayHeight(d, screen);
    // Channel needs colour masks, which visuals based on a palette do not have.
    if (visual->c_class != TrueColor && visual->c_class != DirectColor)
        return "the X screen has no true-colour visual";

    std::vector<uint32_t> pixels = draw(width, height);
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return "the picture could not be fitted to the screen";
    XImage* image = ToXImage(d, visual, depth, pixels, width, height);
    if (!image) return "not enough memory for the wallpaper picture";
    Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  static_cast<unsigned>(depth));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(d, gc);
    XDestroyImage(image);
    // Waits until the server has handled the upload, so that a refused pixmap or drawing request
    // is counted before the root window is changed.
    XSync(d, False);
    if (xErrors != 0) {
        XFreePixmap(d, pixmap);
        XSync(d, False);
        return "the X server refused the wallpaper pixmap";
    }

    Atom rootPixmapId = XInternAtom(d, "_XROOTPMAP_ID", False);
    Atom esetrootPixmapId = XInternAtom(d, "ESETROOT_PMAP_ID", False);
    // Both old ids have to be read before the properties are overwritten below, or the earlier
    // pixmap could no longer be found and freed.
    Pixmap previousRoot = PixmapProperty(d, root, rootPixmapId);
    Pixmap previousEsetroot = PixmapProperty(d, root, esetrootPixmapId);

    XSetWindowBackgroundPixmap(d, root, pixmap);
    // Setting a background does not repaint the window; clearing it makes the new picture show.
    XClearWindow(d, root);
    // Programs with see-through windows read the background from here.
    XChangeProperty(d, root, rootPixmapId, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pixmap),
                    1);
    XChangeProperty(d, root, esetrootPixmapId, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pixmap), 1);
    XSync(d, False);
    if (xErrors != 0) return "the X server refused the new root window background";

    // A pixmap named by both properties was left behind by an earlier change
    // like this one; ending its retained owner frees it.
    if (previousEsetroot != None && previousEsetroot == previousRoot && previousEsetroot != pixmap)
        XKillClient(d, previousEsetroot);
    // Our pixmap has to outlive this connection; it is the only resource left on it.
    XSetCloseDownMode(d, RetainPermanent);
    // An error from XKillClient, for instance for an id that no longer exists, is absorbed by the
    // trap and does not change the result, as the new background is already in place.
    XSync(d, False);
    return {};
}

}  // namespace hinatamado::platform::freedesktop
