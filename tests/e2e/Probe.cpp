// Helper of the end-to-end scripts: writes solid-colour pictures and reads
// back what the X server shows on the root window.
//   e2e_probe picture FILE WIDTH HEIGHT COLOUR   (format from the extension)
//   e2e_probe quadrants FILE WIDTH HEIGHT        (red, green / blue, yellow quarters)
//   e2e_probe pngheader FILE WIDTH HEIGHT        (a PNG of a few bytes claiming that size)
//   e2e_probe hostile FOLDER                     (files made to mislead a decoder, see HostilePictures.h)
//   e2e_probe damaged FOLDER                     (quadrants as JPEGs cut, spliced or whole; see Damaged)
//   e2e_probe phone FILE WIDTH HEIGHT            (upright: red left half, blue right half; a .jpg
//                                                 stored turned with Exif Orientation 6, a .webp,
//                                                 .heic or .avif as is)
//   e2e_probe pixel X Y                          (prints #rrggbb of $DISPLAY's root window)
//   e2e_probe rootpmap                           (prints _XROOTPMAP_ID, or "none")
//   e2e_probe qsettings FILE KEY                 (prints a value of a Qt settings file as it is)
//   e2e_probe mapped CLASS                       (0 when a top-level window of that WM_CLASS is mapped)
//   e2e_probe close CLASS                        (asks that window to close, as a close box does;
//                                                 1 when there is none)
//   e2e_probe apply PATH                         (the program's own wallpaper routine, for names a
//                                                 settings file cannot hold)
//   e2e_probe monitors [PATH...]                (prints the desktop's monitors, "NAME LEFT TOP WIDTH
//                                                 HEIGHT" a line; with paths, the first monitor
//                                                 takes the first, and so on, in one change)
//   e2e_probe xfce NAME PATH [NAME PATH...]     (XFCE's route for monitors of these names, as if
//                                                 its X server named them)
//   e2e_probe cover NAME                         (maps a window NAME over the whole screen, prints
//                                                 "ready" and stays until it is ended)
//   e2e_probe stacking                           (prints the names of the shown top-level windows,
//                                                 bottom to top)
//   e2e_probe copyover FROM TO BYTES MICROSECONDS (copies FROM over TO as `cp` does, cut first and
//                                                 then written BYTES at a time, pausing between
//                                                 awake, so that it is never still for longer)
//   e2e_probe click CLASS X Y                    (presses and releases the first mouse button at X,Y
//                                                 of that window, as a user does: through XTest)
//   e2e_probe key KEYSYM                         (presses and releases a key, "Down" say, through XTest)
//   e2e_probe titled NAME                        (0 when a mapped window of that name is shown, at any depth)
//   e2e_probe key-to NAME KEYSYM                 (gives that window the focus, then the key as above)
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QSettings>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"
#include "tests/support/HostilePictures.h"
#include "tests/platform/PhotoFixtures.h"
// Xlib last: its macros clash with Qt's names.
#include "platform/NativeFacilities.h"

// Before Xlib, whose "Status" is a macro.
int XfceMonitors(int count, char** namesAndPaths) {
    std::vector<hinatamado::platform::freedesktop::MonitorPicture> pictures;
    for (int i = 0; i + 1 < count; i += 2) pictures.push_back({{namesAndPaths[i], {}}, namesAndPaths[i + 1]});
    auto status = hinatamado::platform::freedesktop::SetSessionWallpapers(
        hinatamado::platform::freedesktop::DesktopSession::Xfce, pictures);
    if (status.ok()) return 0;
    std::fprintf(stderr, "%s\n", status.message().c_str());
    return 1;
}

int Monitors(int count, char** paths) {
    auto desktop = hinatamado::platform::CreateNativeDesktop();
    hinatamado::Status created;
    auto wallpaper = desktop->CreateDesktopWallpaper(created);
    if (!wallpaper) {
        std::fprintf(stderr, "%s\n", created.message().c_str());
        return 1;
    }
    uint32_t monitors = 0;
    wallpaper->GetMonitorDevicePathCount(monitors);
    for (uint32_t i = 0; i < monitors; ++i) {
        std::string id;
        hinatamado::platform::MonitorRect rect;
        wallpaper->GetMonitorDevicePathAt(i, id);
        wallpaper->GetMonitorRECT(id, rect);
        std::printf("%s %d %d %d %d\n", id.c_str(), rect.left, rect.top, rect.Width(), rect.Height());
        if (static_cast<int>(i) < count) wallpaper->SetWallpaper(id, paths[i]);
    }
    if (count == 0) return 0;
    auto applied = wallpaper->Apply();
    if (applied.ok()) return 0;
    std::fprintf(stderr, "%s\n", applied.message().c_str());
    return 1;
}

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using hinatamado::testing::BigEndian;
using hinatamado::testing::PngChunk;

int Picture(const char* file, int width, int height, const char* colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(QString::fromUtf8(colour)));
    return picture.save(QString::fromUtf8(file), nullptr, 95) ? 0 : 1;
}

int Quadrants(const char* file, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = colours[(y >= height / 2) * 2 + (x >= width / 2)];
    }
    return picture.save(QString::fromUtf8(file), nullptr, 90) ? 0 : 1;
}

int WriteFile(const std::string& file, const std::string& bytes) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return 1;
    bool ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok ? 0 : 1;
}

// A phone's picture: stored as the sensor saw it, a quarter turn to the
// left of upright, with the tag that says so.
int Phone(const std::string& file, int width, int height) {
    QImage upright(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) upright.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const std::string extension = file.substr(file.rfind('.') + 1);
    using namespace hinatamado::testing;
    const std::string bytes = extension == "jpg" ? WithExif(Encoded(upright.transformed(QTransform().rotate(-90)), "jpg"),
                                                            "jpg", Tiff(6, false))
                                                 : Encoded(upright, extension);
    if (bytes.size() < 12) return 1;
    WriteFileBytes(file, bytes);
    return 0;
}

// Only the header is real: a reader that believes it before looking at the
// pixels would allocate width x height.
int PngHeader(const char* file, uint32_t width, uint32_t height) {
    std::string ihdr = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
                      PngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)) + PngChunk("IEND", "");
    return WriteFile(file, png);
}

// The files made to mislead a decoder, into `folder`.
int Hostile(const std::string& folder) {
    namespace hostile = hinatamado::testing;
    return WriteFile(folder + "/wider.gif", hostile::GifWiderThanAnnounced()) |
           WriteFile(folder + "/top-down.bmp", hostile::TopDownBmp(64, 48)) |
           WriteFile(folder + "/text.png", hostile::PngWithInflatingText(40, false)) |
           WriteFile(folder + "/text-interlaced.png", hostile::PngWithInflatingText(40, true)) |
           WriteFile(folder + "/scans.jpg", hostile::ProgressiveJpegWithScans(4096, 4096, 1000));
}

// `picture` as a JPEG, progressive or not.
std::string Jpeg(const QImage& picture, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(picture)) return {};
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Where the scans of `jpeg` end: the next marker after each one's data
// that is no restart.
std::vector<size_t> ScanEnds(const std::string& jpeg) {
    std::vector<size_t> ends;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == '\xff' && static_cast<unsigned char>(jpeg[at + 1]) != 0xd9) {
        const size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
        size_t next = at + 2 + length;
        if (static_cast<unsigned char>(jpeg[at + 1]) == 0xda) {
            while (next + 1 < jpeg.size()) {
                const auto after = static_cast<unsigned char>(jpeg[next + 1]);
                if (jpeg[next] == '\xff' && after != 0 && (after < 0xd0 || after > 0xd7)) break;
                ++next;
            }
            ends.push_back(next);
        }
        at = next;
    }
    return ends;
}

// 640x480 quadrants (Quadrants' colours) as JPEGs into `folder`: whole
// (progressive.jpg), and as files are damaged: a progressive one cut amid
// its data (cut.jpg), the first half of one spliced to the second half of
// another picture (spliced.jpg); and as files are whole though cut: a
// progressive one cut after a scan (scans.jpg, the DC terms and their
// refinement there), a baseline one without its end marker (no-end.jpg).
int Damaged(const std::string& folder) {
    QImage picture(640, 480, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) picture.setPixel(x, y, colours[(y >= 240) * 2 + (x >= 320)]);
    const std::string progressive = Jpeg(picture, true), baseline = Jpeg(picture, false);
    QImage other(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) other.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x * y) & 255));
    const std::string noise = Jpeg(other, false);
    const std::vector<size_t> ends = ScanEnds(progressive);
    if (ends.size() < 7 || baseline.size() < 64 || noise.size() < baseline.size()) return 1;
    // The 7th of libjpeg's ten scans of a colour picture refines the DC terms to their last bit, and
    // of a picture of flat colours it is the largest.
    return WriteFile(folder + "/progressive.jpg", progressive) |
           WriteFile(folder + "/cut.jpg", progressive.substr(0, (ends[5] + ends[6]) / 2)) |
           WriteFile(folder + "/spliced.jpg", baseline.substr(0, baseline.size() / 2) +
                                                  noise.substr(noise.size() - baseline.size() / 2)) |
           WriteFile(folder + "/scans.jpg", progressive.substr(0, ends[6])) |
           WriteFile(folder + "/no-end.jpg", baseline.substr(0, baseline.size() - 2));
}

int Channel(unsigned long pixel, unsigned long mask) {
    int shift = __builtin_ctzl(mask);
    return static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

int Pixel(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 2;
    unsigned long pixel = XGetPixel(image, 0, 0);
    std::printf("#%02x%02x%02x\n", Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                Channel(pixel, image->blue_mask));
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

int RootPixmap() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    Atom property = XInternAtom(display, "_XROOTPMAP_ID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_PIXMAP, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1)
        std::printf("0x%lx\n", *reinterpret_cast<unsigned long*>(data));
    else
        std::printf("none\n");
    if (data) XFree(data);
    XCloseDisplay(display);
    return 0;
}

int SettingsValue(const char* file, const char* key) {
    QSettings settings(QString::fromUtf8(file), QSettings::IniFormat);
    QByteArray value = settings.value(QString::fromUtf8(key)).toString().toUtf8();
    std::fwrite(value.constData(), 1, static_cast<size_t>(value.size()), stdout);
    return 0;
}

// The mapped window whose WM_CLASS instance is `wantedClass`, at any depth
// below `parent` (a window manager puts the program's window in a frame of
// its own); 0 when there is none.
Window MappedWindow(Display* display, const char* wantedClass, Window parent) {
    Window root = 0, above = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &above, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint)) {
            if (hint.res_name && std::strcmp(hint.res_name, wantedClass) == 0) found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (!found) found = MappedWindow(display, wantedClass, children[i]);
    }
    XFree(children);
    return found;
}

Window MappedWindow(Display* display, const char* wantedClass) {
    return MappedWindow(display, wantedClass, DefaultRootWindow(display));
}

// What a close box sends.
void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

int Mapped(const char* wantedClass, bool close) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    const Window window = MappedWindow(display, wantedClass);
    if (window && close) {
        AskToClose(display, window);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window ? 0 : 1;
}

int Apply(const char* path) {
    // "Status" is a macro of Xlib here.
    auto status = hinatamado::platform::freedesktop::SetSessionWallpaper(path);
    if (status.ok()) return 0;
    std::fprintf(stderr, "%s\n", status.message().c_str());
    return 1;
}

std::string WindowName(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False, utf8, &type,
                           &format, &count, &after, &data) == Success &&
        type == utf8 && format == 8)
        name.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(display, window, &plain) && plain) name = plain;
        if (plain) XFree(plain);
    }
    return name;
}

int Cover(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, DisplayWidth(display, screen),
                                        DisplayHeight(display, screen), 0, 0, WhitePixel(display, screen));
    XStoreName(display, window, name);
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != MapNotify);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) XNextEvent(display, &event);
}

int Stacking() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 2;
    for (unsigned i = 0; i < count; ++i) {  // the server lists them bottom to top
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        std::printf("%s\n", WindowName(display, children[i]).c_str());
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return 0;
}

// The file at `to` keeps its identity, as with `cp` over an existing file,
// and is half written for a while.
int CopyOver(const char* from, const char* to, long chunk, long pause) {
    const std::string bytes = hinatamado::testing::ReadFileBytes(from);
    const int fd = open(to, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || bytes.empty() || chunk <= 0) return 1;
    for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(chunk)) {
        if (at)
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(pause);
                 std::chrono::steady_clock::now() < until;) {
            }
        const size_t count = std::min(bytes.size() - at, static_cast<size_t>(chunk));
        if (write(fd, bytes.data() + at, count) != static_cast<ssize_t>(count)) return close(fd), 1;
    }
    return close(fd);
}

int Click(const char* wantedClass, int x, int y, bool thenClose) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    int unused = 0;
    const Window window = MappedWindow(display, wantedClass);
    Window child = 0;
    int rootX = 0, rootY = 0;
    if (!window || !XQueryExtension(display, "XTEST", &unused, &unused, &unused) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child)) {
        XCloseDisplay(display);
        return 1;
    }
    if (thenClose) {
        // A window manager holds a click on a window without the focus in a
        // grab of its own and passes it on later, after a close sent now:
        // the window is to have the focus first.
        for (int tries = 0; tries < 2000; ++tries) {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            if (focus == window) break;
            usleep(1000);
        }
    }
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, thenClose ? CurrentTime : 50);
    // The server hands out the release before it answers.
    XSync(display, False);
    if (thenClose) {
        // The close comes right behind the release, as one more event the
        // toolkit has most often read already when the release asks it to
        // end.
        AskToClose(display, window);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return 0;
}

// The mapped window named `name` at any depth below `parent`, 0 for none.
Window TitledWindow(Display* display, const std::string& name, Window parent) {
    Window root = 0, above = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &above, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (WindowName(display, children[i]) == name) found = children[i];
        else found = TitledWindow(display, name, children[i]);
    }
    if (children) XFree(children);
    return found;
}

int Titled(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    const Window window = TitledWindow(display, name, DefaultRootWindow(display));
    XCloseDisplay(display);
    return window ? 0 : 1;
}

int Key(const char* name, const char* windowName = nullptr) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    if (windowName) {
        const Window window = TitledWindow(display, windowName, DefaultRootWindow(display));
        if (!window) {
            XCloseDisplay(display);
            return 1;
        }
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
    if (code) {
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, 50);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return code ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "picture" && argc == 6) return Picture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (command == "quadrants" && argc == 5) return Quadrants(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "pngheader" && argc == 5)
        return PngHeader(argv[2], static_cast<uint32_t>(std::atol(argv[3])), static_cast<uint32_t>(std::atol(argv[4])));
    if (command == "hostile" && argc == 3) return Hostile(argv[2]);
    if (command == "damaged" && argc == 3) return Damaged(argv[2]);
    if (command == "phone" && argc == 5) return Phone(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "pixel" && argc == 4) return Pixel(std::atoi(argv[2]), std::atoi(argv[3]));
    if (command == "rootpmap" && argc == 2) return RootPixmap();
    if (command == "qsettings" && argc == 4) return SettingsValue(argv[2], argv[3]);
    if (command == "apply" && argc == 3) return Apply(argv[2]);
    if (command == "mapped" && argc == 3) return Mapped(argv[2], false);
    if (command == "close" && argc == 3) return Mapped(argv[2], true);
    if (command == "monitors") return Monitors(argc - 2, argv + 2);
    if (command == "xfce" && argc % 2 == 0) return XfceMonitors(argc - 2, argv + 2);
    if (command == "cover" && argc == 3) return Cover(argv[2]);
    if (command == "stacking" && argc == 2) return Stacking();
    if (command == "copyover" && argc == 6) return CopyOver(argv[2], argv[3], std::atol(argv[4]), std::atol(argv[5]));
    if (command == "click" && argc == 5) return Click(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), false);
    if (command == "click-close" && argc == 5) return Click(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), true);
    if (command == "key" && argc == 3) return Key(argv[2]);
    if (command == "titled" && argc == 3) return Titled(argv[2]);
    if (command == "key-to" && argc == 4) return Key(argv[3], argv[2]);
    std::fprintf(stderr,
                 "usage: e2e_probe picture FILE W H COLOUR | quadrants FILE W H | phone FILE W H | pngheader FILE W H | "
                 "pixel X Y | rootpmap | qsettings FILE KEY | apply PATH | mapped CLASS | close CLASS | cover NAME | "
                 "stacking | copyover FROM TO BYTES MICROSECONDS | click CLASS X Y | click-close CLASS X Y | "
                 "key KEYSYM | titled NAME | key-to NAME KEYSYM\n");
    return 64;
}
