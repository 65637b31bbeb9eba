// Helper of the end-to-end scripts: writes solid-colour pictures and reads
// back what the X server shows on the root window.
//   e2e_probe picture FILE WIDTH HEIGHT COLOUR   (format from the extension)
//   e2e_probe quadrants FILE WIDTH HEIGHT        (red, green / blue, yellow quarters)
//   e2e_probe pngheader FILE WIDTH HEIGHT        (a PNG of a few bytes claiming that size)
//   e2e_probe phone FILE WIDTH HEIGHT            (upright: red left half, blue right half; a .jpg
//                                                 stored turned with Exif Orientation 6, a .webp,
//                                                 .heic or .avif as is)
//   e2e_probe pixel X Y                          (prints #rrggbb of $DISPLAY's root window)
//   e2e_probe rootpmap                           (prints _XROOTPMAP_ID, or "none")
//   e2e_probe qsettings FILE KEY                 (prints a value of a Qt settings file as it is)
//   e2e_probe apply PATH                         (the program's own wallpaper routine, for names a
//                                                 settings file cannot hold)
#include <QColor>
#include <QImage>
#include <QSettings>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/freedesktop/WallpaperRoutes.h"
#include "tests/platform/PhotoFixtures.h"
// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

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

std::string BigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(hinatamado::testing::Crc32(type + data));
}

// Only the header is real: a reader that believes it before looking at the
// pixels would allocate width x height.
int PngHeader(const char* file, uint32_t width, uint32_t height) {
    std::string ihdr = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
                      Chunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)) + Chunk("IEND", "");
    FILE* out = std::fopen(file, "wb");
    if (!out) return 1;
    bool ok = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    return std::fclose(out) == 0 && ok ? 0 : 1;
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

int Apply(const char* path) {
    // "Status" is a macro of Xlib here.
    auto status = hinatamado::platform::freedesktop::SetSessionWallpaper(path);
    if (status.ok()) return 0;
    std::fprintf(stderr, "%s\n", status.message().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "picture" && argc == 6) return Picture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (command == "quadrants" && argc == 5) return Quadrants(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "pngheader" && argc == 5)
        return PngHeader(argv[2], static_cast<uint32_t>(std::atol(argv[3])), static_cast<uint32_t>(std::atol(argv[4])));
    if (command == "phone" && argc == 5) return Phone(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "pixel" && argc == 4) return Pixel(std::atoi(argv[2]), std::atoi(argv[3]));
    if (command == "rootpmap" && argc == 2) return RootPixmap();
    if (command == "qsettings" && argc == 4) return SettingsValue(argv[2], argv[3]);
    if (command == "apply" && argc == 3) return Apply(argv[2]);
    std::fprintf(stderr,
                 "usage: e2e_probe picture FILE W H COLOUR | quadrants FILE W H | phone FILE W H | pngheader FILE W H | pixel X Y | "
                 "rootpmap | qsettings FILE KEY | apply PATH\n");
    return 64;
}
