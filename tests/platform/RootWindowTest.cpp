// Plain X11: the picture has to become the root window's own background on a
// real X server, scaled to cover the screen and announced for other programs.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <gtest/gtest.h>

#include "HostileNames.h"
#include "PhotoFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/XvfbServer.h"
#include "RootScreen.h"
#include "platform/NativeFacilities.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::DangerousName;
using hinatamado::testing::RootScreen;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::WriteFileBytes;
using hinatamado::testing::XvfbServer;

// A 4:3 screen against the 3:1 band picture: covering scales 300x100 by 4.8 to 1440x480 and cuts
// 400 pixels off each side. Red is then left at x 0 to 80, the middle band at 80 to 560, blue at
// 560 to 640, and white begins at y 240. kBandPoints depends on these numbers.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Three bands of equal width, the middle one white in its lower half. On a
// 4:3 screen the 3:1 picture is scaled to the screen's height, so the outer
// bands are cut to a sixth of their width each and the middle band fills
// the middle of the screen.
QImage BandPicture() {
    QImage picture(300, 100, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(100, 0, 100, 100, Qt::green);
    // Has to follow the green fill, which covers the full height of the band and would otherwise
    // paint over the white.
    painter.fillRect(100, 50, 100, 50, Qt::white);
    painter.fillRect(200, 0, 100, 100, Qt::blue);
    return picture;
}

struct Expected {
    int x, y;
    QColor colour;
};
// The points also tell covering from other ways to fit the picture. Stretched to 640x480, each
// band would be about 213 wide and x 200 would be red, not green; fitted whole, the picture would
// be about 213 high and y 120 would lie above it.
const Expected kBandPoints[] = {
    {40, 240, Qt::red},   {320, 120, Qt::green}, {200, 100, Qt::green},
    {320, 360, Qt::white}, {600, 240, Qt::blue},
};

// An Rgb still at its -1 defaults gives an invalid QColor. Its channels read as 0, so it is near
// none of the colours expected here, and it doesn't equal a valid black either.
QColor Colour(hinatamado::testing::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// Pure colours survive 16-bit screens and JPEG closely enough for this.
bool Near(const QColor& seen, const QColor& wanted) {
    // The colours the tests tell apart differ by 255 in at least one channel, so a tolerance below
    // 40 per channel can't take one for another.
    return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40 &&
           std::abs(seen.blue() - wanted.blue()) < 40;
}

void ExpectBandPicture(RootScreen& root) {
    for (const Expected& point : kBandPoints) {
        QColor seen = Colour(root.Pixel(point.x, point.y));
        // EXPECT, not ASSERT, so that one run reports the wrong points together; the pattern of
        // them shows whether the scale, the centring or the turning is off.
        EXPECT_TRUE(Near(seen, point.colour)) << "at " << point.x << "," << point.y << " saw "
                                              << seen.name().toStdString() << " wanted "
                                              << point.colour.name().toStdString();
    }
}

class RootWindowTest : public ::testing::Test {
protected:
    // The folder name is built from witness_, so that path has to be set first. Tests that check
    // for the witness expect nothing to exist there after the pictures in this folder have been
    // used.
    void SetUp() override {
        witness_ = folder_ / "executed";
        pictures_ = folder_ / DangerousName(witness_);
        std::filesystem::create_directories(pictures_);
        // Keeps the session the tests are run from out of the choice of desktop, so that the plain
        // X11 way is taken. The variables stay unset for the rest of the process.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "WAYLAND_DISPLAY", "SWAYSOCK"}) unsetenv(name);
    }

    // With no format given, Qt picks the encoder from the suffix of `name`, so the name decides
    // what kind of file is tested. Saving under a name used before overwrites that file. The check
    // is an EXPECT because ASSERT can't be used in a function that returns a value.
    std::string SavePicture(const QImage& picture, const std::string& name) {
        std::string path = pictures_ + "/" + name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path), nullptr, 95)) << path;
        return path;
    }

    // Works on whatever server DISPLAY names, so set that first. Each call makes its own desktop
    // object, so two calls in a row behave like two separate users of the same server.
    static Status ApplyThroughActiveDesktop(const std::string& path) {
        Status status;
        auto active = CreateNativeDesktop()->CreateActiveDesktop(status);
        active->SetWallpaper(path, 0);
        return active->ApplyChanges(AD_APPLY_ALL);
    }

    TemporaryFolder folder_{"hinatamado-root"};
    std::string witness_, pictures_;
};

TEST_F(RootWindowTest, PictureCoversTheScreenCentred) {
    struct PictureCase {
        int depth;
        const char* name;
        bool bitmap;        // through SetWallpaperBitmap, otherwise through Active Desktop
        bool sharedMemory;  // otherwise the pixels go through the socket, as to a remote server
    };
    // The names carry spaces, a semicolon, a command substitution and non-ASCII letters, on top of
    // the folder's own name. Rows may share a name, since each one saves its picture again before
    // use.
    const PictureCase cases[] = {
        {24, "帯 ; $(x).bmp", true, true},
        {24, "帯 ; $(x).png", false, true},
        {24, "帯 ; $(x).jpg", false, true},
        {16, "帯 ; $(x).png", false, true},
        {24, "帯 ; $(x).jpg", false, false},
        {16, "帯 ; $(x).jpg", false, false},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at depth " + std::to_string(c.depth) +
                     (c.sharedMemory ? "" : " without shared memory"));
        // A new server for each row, so neither background nor properties are left from the row
        // before. The "-extension MIT-SHM" arguments switch the shared memory extension off.
        XvfbServer server(kWidth, kHeight, c.depth,
                          c.sharedMemory ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"});
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server.display().c_str(), 1);
        std::string path = SavePicture(BandPicture(), c.name);

        Status status = c.bitmap ? CreateNativeDesktop()->SetWallpaperBitmap(path) : ApplyThroughActiveDesktop(path);
        ASSERT_TRUE(status.ok()) << status.message();

        // Opened only after the change, on a connection of its own: the checks see what stays on
        // the server once the desktop object that set it is gone.
        RootScreen root(server.display());
        ASSERT_TRUE(root.open());
        ExpectBandPicture(root);
        unsigned long pixmap = root.PixmapProperty("_XROOTPMAP_ID");
        // Needed before the comparison below: two unset properties would both read 0 and count as
        // equal.
        EXPECT_NE(pixmap, 0u);
        EXPECT_EQ(root.PixmapProperty("ESETROOT_PMAP_ID"), pixmap);
        unsigned width = 0, height = 0;
        // The pixmap has to be as large as the screen, not as the 300x100 source or the 1440x480
        // scaled picture.
        EXPECT_TRUE(root.PixmapSize(pixmap, width, height));
        EXPECT_EQ(width, static_cast<unsigned>(kWidth));
        EXPECT_EQ(height, static_cast<unsigned>(kHeight));
    }
    EXPECT_FALSE(std::filesystem::exists(witness_));
}

// A phone's picture stored sideways with its Orientation, and a WebP, cover
// the screen as upright as the band picture itself.
TEST_F(RootWindowTest, PhonePicturesCoverTheScreenUpright) {
    // Turned a quarter counterclockwise into 100x300, blue at the top; Orientation 6 asks for a
    // quarter turn clockwise, which undoes it. Were it ignored, covering would show only source
    // rows 112 to 187, all of the middle band, and the point at 40,240 would be green instead of
    // red.
    const QImage sideways = BandPicture().transformed(QTransform().rotate(-90));
    const std::string turned = pictures_ + "/turned.jpg";
    WriteFileBytes(turned, hinatamado::testing::WithExif(hinatamado::testing::Encoded(sideways, "jpg"), "jpg",
                                                         hinatamado::testing::Tiff(6, false)));
    const std::string webp = pictures_ + "/帯.webp";
    WriteFileBytes(webp, hinatamado::testing::Encoded(BandPicture(), "webp"));
    // An encoder that yields nothing fails here, not later as a picture the desktop refuses.
    ASSERT_GT(std::filesystem::file_size(turned), 1000u);
    ASSERT_GT(std::filesystem::file_size(webp), 10u);
    for (const std::string& path : {turned, webp}) {
        SCOPED_TRACE(path);
        XvfbServer server(kWidth, kHeight, 24);
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server.display().c_str(), 1);
        Status status = ApplyThroughActiveDesktop(path);
        ASSERT_TRUE(status.ok()) << status.message();
        RootScreen root(server.display());
        ASSERT_TRUE(root.open());
        ExpectBandPicture(root);
    }
}

TEST_F(RootWindowTest, NextChangeFreesThePreviousPixmap) {
    XvfbServer server(kWidth, kHeight, 24);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    QImage yellow(8, 6, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QImage cyan(8, 6, QImage::Format_RGB32);
    cyan.fill(Qt::cyan);

    // The two changes take different routes through different desktop objects, so the second has
    // to release a pixmap it didn't create itself. `first` must be read in between, because the
    // second change replaces the property.
    ASSERT_TRUE(CreateNativeDesktop()->SetWallpaperBitmap(SavePicture(yellow, "yellow.bmp")).ok());
    RootScreen root(server.display());
    unsigned long first = root.PixmapProperty("_XROOTPMAP_ID");
    ASSERT_TRUE(ApplyThroughActiveDesktop(SavePicture(cyan, "cyan.png")).ok());
    unsigned long second = root.PixmapProperty("_XROOTPMAP_ID");

    EXPECT_NE(first, second);
    unsigned width, height;
    // Only existence counts here; the sizes are not looked at.
    EXPECT_FALSE(root.PixmapSize(first, width, height)) << "the first wallpaper pixmap was kept";
    EXPECT_TRUE(root.PixmapSize(second, width, height));
    EXPECT_TRUE(Near(Colour(root.Pixel(5, 5)), Qt::cyan));
}

TEST_F(RootWindowTest, UnloadablePictureOrMissingServerChangesNothing) {
    XvfbServer server(kWidth, kHeight, 24);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    QImage yellow(8, 6, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    // Gives the screen a known picture, so that "nothing changed" can be seen in both the property
    // and a pixel.
    ASSERT_TRUE(CreateNativeDesktop()->SetWallpaperBitmap(SavePicture(yellow, "yellow.bmp")).ok());
    RootScreen root(server.display());
    unsigned long before = root.PixmapProperty("_XROOTPMAP_ID");

    std::string notAPicture = pictures_ + "/text.png";
    WriteFileBytes(notAPicture, "just text, no picture");
    Status status = ApplyThroughActiveDesktop(notAPicture);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("text.png"), std::string::npos) << status.message();
    EXPECT_EQ(status.kind(), FailureKind::NotTaken);  // the decoder's kind, kept for the window
    EXPECT_EQ(root.PixmapProperty("_XROOTPMAP_ID"), before);
    EXPECT_TRUE(Near(Colour(root.Pixel(5, 5)), Qt::yellow));

    // yellow.bmp still exists from above, so this failure comes from the display alone. DISPLAY
    // stays unreachable for the last check too, where the missing file has to be the failure
    // reported.
    setenv("DISPLAY", ":65000", 1);
    Status noServer = CreateNativeDesktop()->SetWallpaperBitmap(pictures_ + "/yellow.bmp");
    EXPECT_FALSE(noServer.ok());
    EXPECT_NE(noServer.message().find("X display"), std::string::npos) << noServer.message();
    EXPECT_EQ(noServer.kind(), FailureKind::Other);
    // A picture gone is named as such, not as the desktop's refusal.
    EXPECT_EQ(ApplyThroughActiveDesktop(pictures_ + "/gone.png").kind(), FailureKind::MissingFile);
}

// Two RandR monitors, one wide and one tall, as the desktop's wallpaper
// object names and places them: each takes its own picture, covered at its
// own size; one that does not decode changes neither.
TEST_F(RootWindowTest, EachRandRMonitorTakesItsOwnPicture) {
    XvfbServer server(500, 320, 24);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    // xrandr takes pixels/millimetres for each side, then the offset, then the output. Wide is
    // 300x200 at 0,0 and claims the server's own output, which keeps that from being listed as a
    // further monitor; Tall is 200x320 at 300,0 without one.
    const std::string xrandr = "DISPLAY=" + server.display() + " xrandr --setmonitor ";
    ASSERT_EQ(std::system((xrandr + "Wide 300/80x200/50+0+0 screen >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((xrandr + "Tall 200/50x320/80+300+0 none >/dev/null").c_str()), 0);

    std::unique_ptr<Desktop> desktop = CreateNativeDesktop();
    Status status;
    std::unique_ptr<DesktopWallpaper> wallpaper = desktop->CreateDesktopWallpaper(status);
    ASSERT_TRUE(wallpaper) << status.message();
    uint32_t count = 0;
    ASSERT_TRUE(wallpaper->GetMonitorDevicePathCount(count));
    ASSERT_EQ(count, 2u);
    std::vector<std::pair<std::string, std::vector<int>>> monitors;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id;
        MonitorRect rect;
        ASSERT_TRUE(wallpaper->GetMonitorDevicePathAt(i, id));
        ASSERT_TRUE(wallpaper->GetMonitorRECT(id, rect));
        monitors.push_back({id, {rect.left, rect.top, rect.right, rect.bottom}});
    }
    // Right and bottom are exclusive: Wide ends at 300, where Tall begins, and Tall is 500 - 300 =
    // 200 wide.
    EXPECT_EQ(monitors, (std::vector<std::pair<std::string, std::vector<int>>>{{"Wide", {0, 0, 300, 200}},
                                                                                {"Tall", {300, 0, 500, 320}}}));
    // An unknown monitor is refused when the picture is set, without waiting for Apply.
    EXPECT_FALSE(wallpaper->SetWallpaper("Other", "/p.png"));

    ASSERT_TRUE(wallpaper->SetWallpaper("Wide", SavePicture(BandPicture(), "bands.png")));
    QImage magenta(20, 30, QImage::Format_RGB32);
    magenta.fill(Qt::magenta);
    ASSERT_TRUE(wallpaper->SetWallpaper("Tall", SavePicture(magenta, "magenta.jpg")));
    ASSERT_TRUE(wallpaper->Apply());
    RootScreen root(server.display());
    // The 3:1 bands cover 300x200: the middle band from x 50 to 250.
    EXPECT_TRUE(Near(Colour(root.Pixel(20, 100)), Qt::red));
    EXPECT_TRUE(Near(Colour(root.Pixel(150, 50)), Qt::green));
    EXPECT_TRUE(Near(Colour(root.Pixel(150, 150)), Qt::white));
    EXPECT_TRUE(Near(Colour(root.Pixel(280, 100)), Qt::blue));
    // Two opposite corners, 5 pixels in, and the centre of Tall: the picture has to reach the
    // monitor's edges without being shifted by Wide's offset.
    for (const auto& [x, y] : {std::pair{305, 5}, {495, 315}, {400, 160}})
        EXPECT_TRUE(Near(Colour(root.Pixel(x, y)), Qt::magenta)) << x << "," << y;
    EXPECT_EQ(Colour(root.Pixel(100, 300)), QColor(Qt::black));  // below the wide monitor: none

    const unsigned long before = root.PixmapProperty("_XROOTPMAP_ID");
    std::string notAPicture = pictures_ + "/text.png";
    WriteFileBytes(notAPicture, "just text, no picture");
    std::unique_ptr<DesktopWallpaper> again = desktop->CreateDesktopWallpaper(status);
    ASSERT_TRUE(again);
    // Wide gets a good picture that differs from the one shown, so an Apply that drew monitor by
    // monitor would turn the pixel at 20,100 from red to magenta before failing on Tall.
    ASSERT_TRUE(again->SetWallpaper("Wide", pictures_ + "/magenta.jpg"));
    ASSERT_TRUE(again->SetWallpaper("Tall", notAPicture));
    Status refused = again->Apply();
    EXPECT_FALSE(refused);
    // rfind from position 0 can match only at the start, so the message has to begin with the full
    // path of the picture at fault.
    EXPECT_EQ(refused.message().rfind(notAPicture + ": ", 0), 0u) << refused.message();
    EXPECT_EQ(refused.kind(), FailureKind::NotTaken);
    EXPECT_EQ(root.PixmapProperty("_XROOTPMAP_ID"), before);
    EXPECT_TRUE(Near(Colour(root.Pixel(20, 100)), Qt::red));
    EXPECT_FALSE(std::filesystem::exists(witness_));
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
