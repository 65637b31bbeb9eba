#include "platform/freedesktop/wallpaper/WallpaperRootPixmap.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shm.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace hinatamado::platform::freedesktop {
namespace {

// Xlib's own handler ends the process on any protocol error; ours counts them
// so that a refused request becomes an error text.
int xErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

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

unsigned long Channel(unsigned value8, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    unsigned long value = bits >= 8 ? static_cast<unsigned long>(value8) << (bits - 8) : value8 >> (8 - bits);
    return (value << shift) & mask;
}

// Sends one monitor's picture to the server a band of rows at a time, so the
// program never holds a screen-size copy of it. On the local machine the
// bands lie in memory shared with the server, which then reads them directly
// instead of through the socket: two of them, so that the server copies one
// while the decoder fills the other.
class StripWriter {
public:
    StripWriter(Display* display, Visual* visual, int depth, Drawable target, GC gc, int left, int top, int width)
        : display_(display), visual_(visual), target_(target), gc_(gc), left_(left), top_(top), width_(width) {
        if (!AttachShared(depth)) {
            image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                  static_cast<unsigned>(width), 1, 32, 0);
            if (!image_) return;
            rows_ = std::max(1, kStripBytes / std::max(1, image_->bytes_per_line));
            image_->height = rows_;
            image_->data = static_cast<char*>(std::malloc(static_cast<size_t>(image_->bytes_per_line) * rows_));
        }
        bool nativeOrder = (std::endian::native == std::endian::little) == (image_->byte_order == LSBFirst);
        direct_ = image_->bits_per_pixel == 32 && nativeOrder && visual->red_mask == 0xff0000 &&
                  visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    }
    ~StripWriter() {
        if (shared_) {
            for (int i = 0; i < 2; ++i) WaitFor(i);
            Release(true);
            return;
        }
        if (image_) XDestroyImage(image_);  // frees the rows too
    }
    StripWriter(const StripWriter&) = delete;
    StripWriter& operator=(const StripWriter&) = delete;

    bool ok() const { return image_ && image_->data; }

    // Room for rows y to y + count - 1 in the band, where they are sent as
    // they are: on the common 24-bit screen the decoder writes there itself.
    uint32_t* Place(int y, int count) {
        if (!ok() || !direct_ || count > rows_ || image_->bytes_per_line != width_ * 4) return nullptr;
        if (y < firstRow_ || y + count > firstRow_ + rows_) {
            Flush();
            firstRow_ = y;
        }
        return reinterpret_cast<uint32_t*>(image_->data + static_cast<size_t>(y - firstRow_) * image_->bytes_per_line);
    }

    void Row(int y, const uint32_t* pixels, int width) {
        if (!ok() || width != width_) return;
        if (y - firstRow_ >= rows_ || y < firstRow_) {
            Flush();
            firstRow_ = y;
        }
        int at = y - firstRow_;
        char* const into = image_->data + static_cast<size_t>(at) * image_->bytes_per_line;
        if (reinterpret_cast<const char*>(pixels) == into && direct_) {
            // Written in place.
        } else if (direct_) {
            std::memcpy(into, pixels, static_cast<size_t>(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) {
                uint32_t c = pixels[x];
                XPutPixel(image_, x, at,
                          Channel((c >> 16) & 0xff, visual_->red_mask) | Channel((c >> 8) & 0xff, visual_->green_mask) |
                              Channel(c & 0xff, visual_->blue_mask));
            }
        }
        filled_ = std::max(filled_, at + 1);
    }

    void Flush() {
        if (!ok() || filled_ == 0) return;
        if (shared_) {
            // The server says when it has read the band; until then the
            // decoder fills the other one.
            XShmPutImage(display_, target_, gc_, image_, 0, 0, left_, top_ + firstRow_, static_cast<unsigned>(width_),
                         static_cast<unsigned>(filled_), True);
            bands_[current_].pending = true;
            XFlush(display_);
            current_ ^= 1;
            WaitFor(current_);
            image_ = bands_[current_].image;
        } else {
            XPutImage(display_, target_, gc_, image_, 0, 0, left_, top_ + firstRow_, static_cast<unsigned>(width_),
                      static_cast<unsigned>(filled_));
        }
        filled_ = 0;
    }

private:
    static constexpr int kStripBytes = 256 * 1024;
    static constexpr int kSharedStripBytes = 512 * 1024;
    // Longer than the server ever takes to copy a band; a server that says
    // nothing for so long is not waited for any more.
    static constexpr int kLongestWaitMs = 5000;

    struct Band {
        XImage* image = nullptr;
        XShmSegmentInfo segment{};
        bool pending = false;  // sent, not yet read by the server
    };

    bool AttachShared(int depth) {
        if (!XShmQueryExtension(display_)) return false;
        completion_ = XShmGetEventBase(display_) + ShmCompletion;
        // A server on another machine refuses the segments; that is no failure of ours.
        const int errorsBefore = xErrors;
        const bool made = AttachBand(bands_[0], depth) && AttachBand(bands_[1], depth);
        XSync(display_, False);
        const bool refused = xErrors != errorsBefore;
        xErrors = errorsBefore;
        if (made && !refused) {
            shared_ = true;
            image_ = bands_[0].image;
            return true;
        }
        Release(!refused);
        return false;
    }

    // One band in shared memory, asked of the server (whose answer comes
    // with the next round trip); false, and nothing held, where it cannot be
    // made here.
    bool AttachBand(Band& band, int depth) {
        band.image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth), ZPixmap, nullptr, &band.segment,
                                     static_cast<unsigned>(width_), 1);
        if (!band.image) return false;
        rows_ = std::max(1, kSharedStripBytes / std::max(1, band.image->bytes_per_line));
        band.image->height = rows_;
        band.segment.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(band.image->bytes_per_line) * rows_, IPC_CREAT | 0600);
        void* address = band.segment.shmid >= 0 ? shmat(band.segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        bool attached = address != reinterpret_cast<void*>(-1);
        if (attached) {
            band.segment.shmaddr = band.image->data = static_cast<char*>(address);
            band.segment.readOnly = True;
            attached = XShmAttach(display_, &band.segment);
            if (!attached) shmdt(address);
        }
        // Gone once both sides have detached, also if this process is killed.
        if (band.segment.shmid >= 0) shmctl(band.segment.shmid, IPC_RMID, nullptr);
        if (!attached) {
            band.image->data = nullptr;
            XDestroyImage(band.image);
            band.image = nullptr;
        }
        return attached;
    }

    // Gives the bands back, the server letting go of them first where it
    // has them.
    void Release(bool serverHasThem) {
        if (serverHasThem) {
            for (Band& band : bands_)
                if (band.image) XShmDetach(display_, &band.segment);
            XSync(display_, False);
        }
        for (Band& band : bands_) {
            if (!band.image) continue;
            shmdt(band.segment.shmaddr);
            band.image->data = nullptr;
            XDestroyImage(band.image);
            band.image = nullptr;
        }
    }

    // Until the server has read band `i`; a refusal of the request (which
    // then never completes) or a silent server ends the wait.
    void WaitFor(int i) {
        const int errorsBefore = xErrors;
        while (bands_[i].pending && xErrors == errorsBefore) {
            if (XPending(display_) == 0) {
                pollfd connection{ConnectionNumber(display_), POLLIN, 0};
                if (poll(&connection, 1, kLongestWaitMs) <= 0) break;
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != completion_) continue;
            const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
            for (Band& band : bands_)
                if (band.segment.shmseg == done.shmseg) band.pending = false;
        }
        bands_[i].pending = false;
    }

    Display* display_;
    Visual* visual_;
    Drawable target_;
    GC gc_;
    int left_, top_, width_;
    XImage* image_ = nullptr;  // the band being filled
    std::array<Band, 2> bands_;
    int current_ = 0;
    int completion_ = 0;  // the event type of a band read
    bool shared_ = false;
    int rows_ = 1, firstRow_ = 0, filled_ = 0;
    bool direct_ = false;
};

struct Area {
    int x, y, width, height;
};

// Each RandR monitor on its own; the whole screen when the server knows none.
std::vector<Area> Monitors(Display* display, Window root, int screenWidth, int screenHeight) {
    std::vector<Area> areas;
    int event = 0, error = 0;
    if (XRRQueryExtension(display, &event, &error)) {
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
        for (int i = 0; monitors && i < count; ++i) {
            int left = std::max(0, monitors[i].x), top = std::max(0, monitors[i].y);
            int right = std::min(screenWidth, monitors[i].x + monitors[i].width);
            int bottom = std::min(screenHeight, monitors[i].y + monitors[i].height);
            if (right > left && bottom > top) areas.push_back({left, top, right - left, bottom - top});
        }
        if (monitors) XRRFreeMonitors(monitors);
    }
    if (areas.empty()) areas.push_back({0, 0, screenWidth, screenHeight});
    return areas;
}

// Fills `pixmap` monitor by monitor; a monitor the size of one already drawn
// is copied on the server instead of decoding the picture again.
std::string DrawMonitors(Display* d, Visual* visual, int depth, Pixmap pixmap, GC gc, const std::vector<Area>& areas,
                         const DrawMonitor& draw) {
    std::vector<Area> drawn;
    for (const Area& area : areas) {
        auto same = std::find_if(drawn.begin(), drawn.end(), [&](const Area& a) {
            return a.width == area.width && a.height == area.height;
        });
        if (same != drawn.end()) {
            XCopyArea(d, pixmap, pixmap, gc, same->x, same->y, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height), area.x, area.y);
            continue;
        }
        StripWriter strips(d, visual, depth, pixmap, gc, area.x, area.y, area.width);
        if (!strips.ok()) return "not enough memory for the wallpaper picture";
        std::string error = draw(
            area.width, area.height, [&](int y, const uint32_t* pixels, int width) { strips.Row(y, pixels, width); },
            [&](int y, int count) { return strips.Place(y, count); });
        if (!error.empty()) return error;
        strips.Flush();
        drawn.push_back(area);
    }
    return {};
}

Pixmap PixmapProperty(Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = None;
    if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        pixmap = *reinterpret_cast<Pixmap*>(data);
    if (data) XFree(data);
    return pixmap;
}

}  // namespace

std::string PutRootPixmap(const DrawMonitor& draw) {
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
    if (visual->c_class != TrueColor && visual->c_class != DirectColor)
        return "the X screen has no true-colour visual";

    Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  static_cast<unsigned>(depth));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    const std::vector<Area> monitors = Monitors(d, root, width, height);
    // What no monitor shows is black. Where one monitor shows the whole
    // screen there is none: the server then first touches the pixmap's
    // memory as it copies the bands in, while the next ones are decoded.
    const bool covered = std::any_of(monitors.begin(), monitors.end(), [&](const Area& a) {
        return a.x == 0 && a.y == 0 && a.width == width && a.height == height;
    });
    if (!covered) {
        XSetForeground(d, gc, BlackPixel(d, screen));
        XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    std::string error = DrawMonitors(d, visual, depth, pixmap, gc, monitors, draw);
    XFreeGC(d, gc);
    XSync(d, False);
    if (error.empty() && xErrors != 0) error = "the X server refused the wallpaper pixmap";
    if (!error.empty()) {
        XFreePixmap(d, pixmap);
        XSync(d, False);
        return error;
    }

    Atom rootPixmapId = XInternAtom(d, "_XROOTPMAP_ID", False);
    Atom esetrootPixmapId = XInternAtom(d, "ESETROOT_PMAP_ID", False);
    Pixmap previousRoot = PixmapProperty(d, root, rootPixmapId);
    Pixmap previousEsetroot = PixmapProperty(d, root, esetrootPixmapId);

    XSetWindowBackgroundPixmap(d, root, pixmap);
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
    XSync(d, False);
    return {};
}

}  // namespace hinatamado::platform::freedesktop
