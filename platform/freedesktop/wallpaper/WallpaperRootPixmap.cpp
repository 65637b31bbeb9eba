#include "platform/freedesktop/wallpaper/WallpaperRootPixmap.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/freedesktop/wallpaper/XcbConnection.h"

namespace hinatamado::platform::freedesktop {
namespace {

// The requests are sent in flights of those that do not wait on each other,
// and their replies collected after: each answer the program waits for is a
// round trip, and a change of wallpaper at logon is short enough for a few
// of them to count.

// How the screen's pixels lie in memory, from the connection's setup.
struct PixelFormat {
    uint8_t depth = 0;
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    bool lsbFirst = true;
    uint32_t red = 0, green = 0, blue = 0;

    int Stride(int width) const { return (width * bitsPerPixel + scanlinePad - 1) / scanlinePad * scanlinePad / 8; }
};

// The root visual's masks and its depth's pixel size; false where the screen
// has no true-colour visual in a pixel size written here.
bool FindPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen, PixelFormat& format) {
    const xcb_visualtype_t* visual = nullptr;
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0 && !visual; xcb_depth_next(&d))
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual) {
                visual = v.data;
                break;
            }
    if (!visual || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR))
        return false;
    format.depth = screen->root_depth;
    format.red = visual->red_mask;
    format.green = visual->green_mask;
    format.blue = visual->blue_mask;
    format.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth) {
            format.bitsPerPixel = f.data->bits_per_pixel;
            format.scanlinePad = f.data->scanline_pad;
        }
    const int bpp = format.bitsPerPixel;
    return (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) && format.scanlinePad >= 8;
}

uint32_t Channel(unsigned value8, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t value = bits >= 8 ? static_cast<uint32_t>(value8) << (bits - 8) : value8 >> (8 - bits);
    return (value << shift) & mask;
}

// The room the bands of rows are sent from, kept for every monitor. On the
// local machine the bands lie in memory shared with the server, which then
// reads them directly instead of through the socket: two of them, so that
// the server copies one while the decoder fills the other. A server on
// another machine refuses the segments (that is no failure of ours); the
// rows then go through the socket from one band of the program's own.
class Bands {
public:
    static constexpr int kSharedBytes = 512 * 1024;
    static constexpr int kOwnBytes = 256 * 1024;

    explicit Bands(XcbConnection& x) : x_(x) {}
    ~Bands() { Finish(); }
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;

    // Makes the segments and asks the server to attach them, read-only; the
    // answer is collected with Confirm.
    void Ask() {
        for (Band& band : bands_) {
            band.shmid = shmget(IPC_PRIVATE, kSharedBytes, IPC_CREAT | 0600);
            if (band.shmid < 0) continue;
            void* address = shmat(band.shmid, nullptr, 0);
            if (address != reinterpret_cast<void*>(-1)) {
                band.data = static_cast<char*>(address);
                band.segment = xcb_generate_id(x_.get());
                band.attach = xcb_shm_attach_checked(x_.get(), band.segment, static_cast<uint32_t>(band.shmid), 1);
                band.asked = true;
            }
            // Gone once both sides have detached, also if this process is killed.
            shmctl(band.shmid, IPC_RMID, nullptr);
        }
    }

    // Whether the server took both segments (`usable` false: it cannot
    // take them at all); otherwise the program's own band is made.
    void Confirm(bool usable, int completionEvent) {
        bool both = usable;
        for (Band& band : bands_) {
            if (band.asked) {
                XcbReply<xcb_generic_error_t> error(xcb_request_check(x_.get(), band.attach));
                band.attached = !error && x_.ok();
            }
            both = both && band.attached;
        }
        if (both) {
            shared_ = true;
            completion_ = completionEvent;
            return;
        }
        ReleaseShared();
        own_.reset(static_cast<char*>(std::malloc(kOwnBytes)));
    }

    bool ok() const { return shared_ || own_; }
    bool shared() const { return shared_; }
    int bytes() const { return shared_ ? kSharedBytes : kOwnBytes; }
    char* data() const { return shared_ ? bands_[current_].data : own_.get(); }
    uint32_t segment() const { return bands_[current_].segment; }

    // The current band is sent: the server says when it has read it; until
    // then the decoder fills the other one.
    void Sent() {
        bands_[current_].pending = true;
        xcb_flush(x_.get());
        current_ ^= 1;
        WaitFor(current_);
    }

    // Waits until the server has read both bands and gives them back.
    void Finish() {
        if (!shared_) return;
        for (int i = 0; i < 2; ++i) WaitFor(i);
        ReleaseShared();
        shared_ = false;
    }

private:
    // Longer than the server ever takes to copy a band; a server that says
    // nothing for so long is not waited for any more.
    static constexpr int kLongestWaitMs = 5000;

    struct Band {
        int shmid = -1;
        char* data = nullptr;
        uint32_t segment = 0;
        xcb_void_cookie_t attach{};
        bool asked = false, attached = false;
        bool pending = false;  // sent, not yet read by the server
    };

    // Until the server has read band `i`; a refusal of a request (the band's
    // then never completes), a silent server or a broken connection ends
    // the wait.
    void WaitFor(int i) {
        const int errorsBefore = x_.errors();
        while (bands_[i].pending && x_.errors() == errorsBefore) {
            xcb_generic_event_t* event = xcb_poll_for_event(x_.get());
            if (!event) {
                if (!x_.ok()) break;
                pollfd connection{xcb_get_file_descriptor(x_.get()), POLLIN, 0};
                if (poll(&connection, 1, kLongestWaitMs) <= 0) break;
                continue;
            }
            if ((event->response_type & 0x7f) == completion_) {
                const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(event);
                for (Band& band : bands_)
                    if (band.segment == done->shmseg) band.pending = false;
            }
            x_.Note(event);
        }
        bands_[i].pending = false;
    }

    // The server lets go of the segments it has (in order after what it
    // still reads from them), then this process.
    void ReleaseShared() {
        for (Band& band : bands_) {
            if (band.attached) xcb_shm_detach(x_.get(), band.segment);
            if (band.data) shmdt(band.data);
            band = Band{};
        }
    }

    XcbConnection& x_;
    std::array<Band, 2> bands_;
    std::unique_ptr<char, XcbFree> own_;
    int current_ = 0;
    int completion_ = -1;  // the event type of a band read
    bool shared_ = false;
};

// Sends one monitor's picture to the server a band of rows at a time, so the
// program never holds a screen-size copy of it.
class StripWriter {
public:
    StripWriter(XcbConnection& x, Bands& bands, const PixelFormat& format, xcb_drawable_t target, xcb_gcontext_t gc,
                int left, int top, int width)
        : x_(x), bands_(bands), format_(format), target_(target), gc_(gc), left_(left), top_(top), width_(width),
          stride_(format.Stride(width)), bytes_(format.bitsPerPixel / 8) {
        rows_ = std::max(1, bands.bytes() / std::max(1, stride_));
        direct_ = format.bitsPerPixel == 32 && (std::endian::native == std::endian::little) == format.lsbFirst &&
                  format.red == 0xff0000 && format.green == 0xff00 && format.blue == 0xff;
    }
    StripWriter(const StripWriter&) = delete;
    StripWriter& operator=(const StripWriter&) = delete;

    bool ok() const { return bands_.ok(); }

    // Room for rows y to y + count - 1 in the band, where they are sent as
    // they are: on the common 24-bit screen the decoder writes there itself.
    uint32_t* Place(int y, int count) {
        if (!ok() || !direct_ || count > rows_ || stride_ != width_ * 4) return nullptr;
        if (y < firstRow_ || y + count > firstRow_ + rows_) {
            Flush();
            firstRow_ = y;
        }
        return reinterpret_cast<uint32_t*>(bands_.data() + static_cast<size_t>(y - firstRow_) * stride_);
    }

    void Row(int y, const uint32_t* pixels, int width) {
        if (!ok() || width != width_) return;
        if (y - firstRow_ >= rows_ || y < firstRow_) {
            Flush();
            firstRow_ = y;
        }
        int at = y - firstRow_;
        char* const into = bands_.data() + static_cast<size_t>(at) * stride_;
        if (reinterpret_cast<const char*>(pixels) == into && direct_) {
            // Written in place.
        } else if (direct_) {
            std::memcpy(into, pixels, static_cast<size_t>(width) * 4);
        } else {
            auto* out = reinterpret_cast<unsigned char*>(into);
            for (int x = 0; x < width; ++x, out += bytes_) {
                uint32_t c = pixels[x];
                uint32_t value = Channel((c >> 16) & 0xff, format_.red) | Channel((c >> 8) & 0xff, format_.green) |
                                 Channel(c & 0xff, format_.blue);
                for (int b = 0; b < bytes_; ++b)
                    out[format_.lsbFirst ? b : bytes_ - 1 - b] = static_cast<unsigned char>(value >> (8 * b));
            }
        }
        filled_ = std::max(filled_, at + 1);
    }

    void Flush() {
        if (!ok() || filled_ == 0) return;
        const int16_t x = static_cast<int16_t>(left_), y = static_cast<int16_t>(top_ + firstRow_);
        const uint16_t width = static_cast<uint16_t>(width_);
        if (bands_.shared()) {
            xcb_shm_put_image(x_.get(), target_, gc_, width, static_cast<uint16_t>(rows_), 0, 0, width,
                              static_cast<uint16_t>(filled_), x, y, format_.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1,
                              bands_.segment(), 0);
            bands_.Sent();
        } else {
            // In pieces that each fit in a request of the core protocol, so
            // that no extension has to be asked for longer ones.
            const size_t longest = static_cast<size_t>(xcb_get_setup(x_.get())->maximum_request_length) * 4 -
                                   sizeof(xcb_put_image_request_t) - 3;
            const int pieceRows = std::max(1, static_cast<int>(longest / static_cast<size_t>(stride_)));
            for (int row = 0; row < filled_; row += pieceRows) {
                const int count = std::min(pieceRows, filled_ - row);
                xcb_put_image(x_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, target_, gc_, width, static_cast<uint16_t>(count),
                              x, static_cast<int16_t>(y + row), 0, format_.depth,
                              static_cast<uint32_t>(count) * static_cast<uint32_t>(stride_),
                              reinterpret_cast<const uint8_t*>(bands_.data()) + static_cast<size_t>(row) * stride_);
            }
        }
        filled_ = 0;
    }

private:
    XcbConnection& x_;
    Bands& bands_;
    const PixelFormat& format_;
    xcb_drawable_t target_;
    xcb_gcontext_t gc_;
    int left_, top_, width_;
    int stride_, bytes_;
    int rows_ = 1, firstRow_ = 0, filled_ = 0;
    bool direct_ = false;
};

struct Area {
    int x, y, width, height;
    xcb_atom_t name = XCB_ATOM_NONE;  // the RandR monitor's
    int picture = 0;
};

// Each RandR monitor on its own; the whole screen when the server knows none.
std::vector<Area> Monitors(const xcb_randr_get_monitors_reply_t* monitors, int screenWidth, int screenHeight) {
    std::vector<Area> areas;
    if (monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t& m = *it.data;
            int left = std::max(0, static_cast<int>(m.x)), top = std::max(0, static_cast<int>(m.y));
            int right = std::min(screenWidth, m.x + m.width);
            int bottom = std::min(screenHeight, m.y + m.height);
            if (right > left && bottom > top) areas.push_back({left, top, right - left, bottom - top, m.name});
        }
    }
    if (areas.empty()) areas.push_back({0, 0, screenWidth, screenHeight});
    return areas;
}

// Each monitor's picture, by its name, in one flight of the names.
void ChoosePictures(xcb_connection_t* c, std::vector<Area>& areas, const PictureOfMonitor& pictureOf) {
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (const Area& area : areas) cookies.push_back(xcb_get_atom_name(c, area.name));
    for (size_t i = 0; i < areas.size(); ++i) {
        XcbReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, cookies[i], nullptr));
        std::string text;
        if (name)
            text.assign(xcb_get_atom_name_name(name.get()),
                        static_cast<size_t>(xcb_get_atom_name_name_length(name.get())));
        areas[i].picture = pictureOf(text);
    }
}

// One monitor's picture into its place in `pixmap`, streamed in bands.
std::string DrawArea(XcbConnection& x, Bands& bands, const PixelFormat& format, xcb_pixmap_t pixmap,
                     xcb_gcontext_t gc, const Area& area, const DrawPicture& draw) {
    StripWriter strips(x, bands, format, pixmap, gc, area.x, area.y, area.width);
    if (!strips.ok()) return "not enough memory for the wallpaper picture";
    std::string error = draw(
        area.picture, area.width, area.height,
        [&](int y, const uint32_t* pixels, int width) { strips.Row(y, pixels, width); },
        [&](int y, int count) { return strips.Place(y, count); });
    if (!error.empty()) return error;
    strips.Flush();
    return {};
}

// Asks for the shared bands and learns whether the server took them.
void PrepareBands(XcbConnection& x, Bands& bands) {
    xcb_connection_t* const c = x.get();
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    const bool hasShm = shm && shm->present;
    if (hasShm) bands.Ask();
    bool usable = false;
    if (hasShm)
        usable = XcbReply<xcb_shm_query_version_reply_t>(
                     xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)) != nullptr;
    bands.Confirm(usable, hasShm ? shm->first_event + XCB_SHM_COMPLETION : -1);
}

// Another monitor's picture, drawn at the same time as the first over a
// connection of its own: the server's word that a band was read comes as an
// event, and a connection's events go to whichever thread takes them first.
std::string DrawAreaOnItsOwnConnection(const PixelFormat& format, xcb_pixmap_t pixmap, const Area& area,
                                       const DrawPicture& draw) {
    XcbConnection x;
    if (!x.screen()) return "cannot open the X display";
    xcb_connection_t* const c = x.get();
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    std::string error;
    {
        Bands bands(x);
        PrepareBands(x, bands);
        error = DrawArea(x, bands, format, pixmap, gc, area, draw);
    }
    xcb_free_gc(c, gc);
    if (error.empty() && (!x.Sync() || x.errors() != 0)) error = "the X server refused the wallpaper pixmap";
    return error;
}

// Fills `pixmap` monitor by monitor; a monitor of the picture and size of
// one already drawn is copied on the server instead of decoding it again.
// Where monitors differ, each one's picture is decoded on a thread of its
// own at once: the first over this connection, the others over their own.
std::string DrawMonitors(XcbConnection& x, Bands& bands, const PixelFormat& format, xcb_pixmap_t pixmap,
                         xcb_gcontext_t gc, const std::vector<Area>& areas, const DrawPicture& draw) {
    std::vector<size_t> drawn;   // the areas decoded, in order
    std::vector<size_t> source(areas.size());  // the area each one is copied from
    for (size_t i = 0; i < areas.size(); ++i) {
        auto same = std::find_if(drawn.begin(), drawn.end(), [&](size_t a) {
            return areas[a].width == areas[i].width && areas[a].height == areas[i].height &&
                   areas[a].picture == areas[i].picture;
        });
        source[i] = same == drawn.end() ? i : *same;
        if (same == drawn.end()) drawn.push_back(i);
    }
    std::vector<std::string> errors(drawn.size());
    // The other connections draw into the pixmap once the server has made
    // it, and over its black.
    if (drawn.size() > 1 && !x.Sync()) return "the X server refused the wallpaper pixmap";
    std::vector<std::thread> others;
    for (size_t k = 1; k < drawn.size(); ++k)
        others.emplace_back([&, k] { errors[k] = DrawAreaOnItsOwnConnection(format, pixmap, areas[drawn[k]], draw); });
    errors[0] = DrawArea(x, bands, format, pixmap, gc, areas[drawn[0]], draw);
    for (std::thread& other : others) other.join();
    for (const std::string& error : errors)
        if (!error.empty()) return error;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (source[i] == i) continue;
        const Area& from = areas[source[i]];
        const Area& area = areas[i];
        xcb_copy_area(x.get(), pixmap, pixmap, gc, static_cast<int16_t>(from.x), static_cast<int16_t>(from.y),
                      static_cast<int16_t>(area.x), static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                      static_cast<uint16_t>(area.height));
    }
    return {};
}

xcb_intern_atom_cookie_t InternAtom(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

xcb_atom_t Atom(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

xcb_get_property_cookie_t AskPixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t property) {
    return xcb_get_property(c, 0, root, property, XCB_ATOM_PIXMAP, 0, 1);
}

xcb_pixmap_t PixmapProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4)
        return XCB_PIXMAP_NONE;
    xcb_pixmap_t pixmap;
    std::memcpy(&pixmap, xcb_get_property_value(reply.get()), sizeof pixmap);
    return pixmap;
}

}  // namespace

std::string PutRootPixmap(const DrawMonitor& draw) {
    return PutRootPixmaps(nullptr, [&](int, int width, int height, const MonitorRow& row, const MonitorPlace& place) {
        return draw(width, height, row, place);
    });
}

std::string PutRootPixmaps(const PictureOfMonitor& pictureOf, const DrawPicture& draw) {
    XcbConnection x;
    const xcb_screen_t* screen = x.screen();
    if (!screen) return "cannot open the X display";
    xcb_connection_t* const c = x.get();
    PixelFormat format;
    if (!FindPixelFormat(xcb_get_setup(c), screen, format)) return "the X screen has no true-colour visual";
    const xcb_window_t root = screen->root;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;

    // First flight: which extensions there are, the two properties' names,
    // and the pixmap to draw in.
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    const xcb_intern_atom_cookie_t rootPixmapCookie = InternAtom(c, "_XROOTPMAP_ID");
    const xcb_intern_atom_cookie_t esetrootCookie = InternAtom(c, "ESETROOT_PMAP_ID");
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, format.depth, pixmap, root, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    const xcb_atom_t rootPixmapId = Atom(c, rootPixmapCookie);
    const xcb_atom_t esetrootPixmapId = Atom(c, esetrootCookie);

    // Second flight: the shared bands' attaches (checked: a refusal is an
    // answer, not a fault), the monitors, and the pixmaps the properties
    // name now, used at the end.
    Bands bands(x);
    const bool hasShm = shm && shm->present;
    const bool hasRandr = randr && randr->present;
    if (hasShm) bands.Ask();
    xcb_shm_query_version_cookie_t shmVersion{};
    if (hasShm) shmVersion = xcb_shm_query_version(c);
    xcb_randr_query_version_cookie_t randrVersion{};
    xcb_randr_get_monitors_cookie_t monitorsCookie{};
    if (hasRandr) {
        randrVersion = xcb_randr_query_version(c, 1, 5);
        monitorsCookie = xcb_randr_get_monitors(c, root, 1);
    }
    const xcb_get_property_cookie_t previousRootCookie = AskPixmapProperty(c, root, rootPixmapId);
    const xcb_get_property_cookie_t previousEsetrootCookie = AskPixmapProperty(c, root, esetrootPixmapId);

    bool shmUsable = false;
    if (hasShm)
        shmUsable = XcbReply<xcb_shm_query_version_reply_t>(xcb_shm_query_version_reply(c, shmVersion, nullptr)) != nullptr;
    bands.Confirm(shmUsable, hasShm ? shm->first_event + XCB_SHM_COMPLETION : -1);
    XcbReply<xcb_randr_get_monitors_reply_t> monitorsReply(nullptr);
    if (hasRandr) {
        XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(c, randrVersion, nullptr));
        monitorsReply.reset(xcb_randr_get_monitors_reply(c, monitorsCookie, nullptr));
        if (!version || (version->major_version == 1 && version->minor_version < 5)) monitorsReply.reset();
    }
    std::vector<Area> monitors = Monitors(monitorsReply.get(), width, height);
    if (pictureOf) ChoosePictures(c, monitors, pictureOf);

    // What no monitor shows is black. Where one monitor shows the whole
    // screen there is none: the server then first touches the pixmap's
    // memory as it copies the bands in, while the next ones are decoded.
    const bool covered = std::any_of(monitors.begin(), monitors.end(), [&](const Area& a) {
        return a.x == 0 && a.y == 0 && a.width == width && a.height == height;
    });
    if (!covered) {
        const uint32_t black = screen->black_pixel;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &black);
        const xcb_rectangle_t all{0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    }
    std::string error = DrawMonitors(x, bands, format, pixmap, gc, monitors, draw);
    bands.Finish();
    xcb_free_gc(c, gc);
    const bool drawn = x.Sync();
    if (error.empty() && (!drawn || x.errors() != 0)) error = "the X server refused the wallpaper pixmap";
    const xcb_pixmap_t previousRoot = PixmapProperty(c, previousRootCookie);
    const xcb_pixmap_t previousEsetroot = PixmapProperty(c, previousEsetrootCookie);
    if (!error.empty()) {
        xcb_free_pixmap(c, pixmap);
        x.Sync();
        return error;
    }
    if (rootPixmapId == XCB_ATOM_NONE || esetrootPixmapId == XCB_ATOM_NONE)
        return "the X server refused the new root window background";

    xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, root, 0, 0, 0, 0);
    // Programs with see-through windows read the background from here.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, rootPixmapId, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, esetrootPixmapId, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    if (!x.Sync() || x.errors() != 0) return "the X server refused the new root window background";

    // A pixmap named by both properties was left behind by an earlier change
    // like this one; ending its retained owner frees it.
    if (previousEsetroot != XCB_PIXMAP_NONE && previousEsetroot == previousRoot && previousEsetroot != pixmap)
        xcb_kill_client(c, previousEsetroot);
    // Our pixmap has to outlive this connection; it is the only resource
    // left on it. The last round trip has the server carry all out before
    // the connection closes.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    x.Sync();
    return {};
}

}  // namespace hinatamado::platform::freedesktop
