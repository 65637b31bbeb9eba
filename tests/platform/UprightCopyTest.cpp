// A desktop handed a path reads the picture itself: where it would show a
// phone's picture sideways or cannot read WebP, it gets an upright PNG copy
// from the user's cache folder, and the user's own files are never touched.
#include <sys/stat.h>

#include <QImage>
#include <QTransform>
#include <filesystem>
#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/freedesktop/qt/QtPictures.h"
#include "platform/freedesktop/wallpaper/UprightCopy.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::Encoded;
using hinatamado::testing::ReadFileBytes;
using hinatamado::testing::ScopedEnvironment;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::Tiff;
using hinatamado::testing::WithExif;
using hinatamado::testing::WriteFileBytes;

// Small two-coloured pictures are written to a temporary folder, some with an Exif orientation and
// some as WebP, and their paths go through PathForDesktop together with what PictureReadingOf says
// a desktop session can read. The path handed back is either the picture's own or that of a copy,
// and the tests look at the copy's pixels, its name and the folder it lies in. XDG_CACHE_HOME
// points into the temporary folder, so the copies land where the tests can list them.
const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);

// Upright: red on the left, blue on the right, 60x40.
QImage Upright() {
    // Unequal sides and two colours make a wrong turn visible: a quarter turn gives 40x60, and a
    // half turn or a mirroring swaps red and blue.
    QImage picture(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) picture.setPixel(x, y, x < 30 ? kRed : kBlue);
    return picture;
}

// JPEG and lossy WebP shift colours a little, so each channel may be off by up to 39: (225, 20,
// 15) still counts as red, while blue misses by 255 in two channels.
bool Near(QRgb seen, QRgb wanted) {
    return std::abs(qRed(seen) - qRed(wanted)) < 40 && std::abs(qGreen(seen) - qGreen(wanted)) < 40 &&
           std::abs(qBlue(seen) - qBlue(wanted)) < 40;
}

// A folder that does not exist gives an empty list, where the iterator would throw. The names are
// sorted because a directory is listed in no fixed order.
std::vector<std::string> Copies(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// `copies_` is only a name here. Nothing creates the folder in advance, so a test can leave that
// to PathForDesktop or put something else in its place.
class UprightCopyTest : public ::testing::Test {
protected:
    TemporaryFolder folder_{"hinatamado-copy"};
    std::string cache_ = folder_ / "cache";
    std::string copies_ = cache_ + "/hinatamado";
    ScopedEnvironment cacheHome_{"XDG_CACHE_HOME", cache_};

    // The picture is stored a quarter turn anticlockwise, 40x60 with blue on top, and orientation
    // 6 asks for the clockwise turn that undoes it. A reader that ignores the tag shows it
    // sideways.
    std::string Phone(const std::string& name) {
        const std::string path = folder_ / name;
        WriteFileBytes(path, WithExif(Encoded(Upright().transformed(QTransform().rotate(-90)), "jpg"), "jpg",
                                      Tiff(6, true)));
        return path;
    }
    std::string Webp(const std::string& name, const QImage& picture = Upright()) {
        const std::string path = folder_ / name;
        WriteFileBytes(path, Encoded(picture, "webp"));
        return path;
    }
};

TEST_F(UprightCopyTest, WhatTheDesktopWouldShowWrongGetsAnUprightCopyAndNothingElseDoes) {
    // The blanks, the semicolon and the $(x) in the name have to survive every step that handles
    // the path.
    const std::string phone = Phone("手机 ; $(x).jpg"), webp = Webp("web.webp");
    const std::string plain = folder_ / "plain.jpg";
    WriteFileBytes(plain, Encoded(Upright(), "jpg"));
    const std::string phoneBytes = ReadFileBytes(phone), webpBytes = ReadFileBytes(webp);

    struct CopyCase {
        const char* what;
        std::string path;
        DesktopSession session;
        bool copied;
    };
    // The answer depends on picture and session together: the same phone picture goes unchanged to
    // Xfce and as a copy to Lxde.
    const CopyCase cases[] = {
        {"a plain JPEG goes as it is", plain, DesktopSession::Lxde, false},
        {"xfdesktop turns JPEGs itself", phone, DesktopSession::Xfce, false},
        {"the root window is our own decoder", webp, DesktopSession::X11RootWindow, false},
        {"pcmanfm shows it sideways", phone, DesktopSession::Lxde, true},
        {"pcmanfm-qt shows no WebP", webp, DesktopSession::Lxqt, true},
        {"xfdesktop shows no WebP", webp, DesktopSession::Xfce, true},
        {"GNOME, not measured here", phone, DesktopSession::GnomeSettings, true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string handed;
        Status status = PathForDesktop(c.path, PictureReadingOf(c.session), handed);
        ASSERT_TRUE(status.ok()) << status.message();
        if (!c.copied) {
            EXPECT_EQ(handed, c.path);
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(handed.rfind(copies_ + "/upright-", 0), 0u) << handed;
        Status failure;
        // An empty target asks for the picture at its own size, so a copy left sideways would come
        // out as 40x60.
        const QImage shown = DecodePicture(handed, {}, PictureFit::Clip, failure);
        // A Status is true when nothing went wrong, whatever the variable is called.
        ASSERT_TRUE(failure) << failure.message();
        EXPECT_EQ(shown.size(), QSize(60, 40));
        // Both points are 25 pixels from the edge between the colours at x = 30, clear of any blur
        // there.
        EXPECT_TRUE(Near(shown.pixel(5, 20), kRed)) << std::hex << shown.pixel(5, 20);
        EXPECT_TRUE(Near(shown.pixel(55, 20), kBlue)) << std::hex << shown.pixel(55, 20);
    }
    struct stat st {};
    ASSERT_EQ(stat(copies_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Four rows expect a copy but they use only two pictures, so a second session reuses the copy
    // the first one caused.
    EXPECT_EQ(Copies(copies_).size(), 2u) << "one copy per picture";
    EXPECT_EQ(ReadFileBytes(phone), phoneBytes);
    EXPECT_EQ(ReadFileBytes(webp), webpBytes);
}

TEST_F(UprightCopyTest, SeeThroughWebpPixelsStaySeeThroughInTheCopy) {
    QImage half(4, 4, QImage::Format_ARGB32);
    half.fill(qRgba(255, 0, 0, 128));
    std::string handed;
    ASSERT_TRUE(PathForDesktop(Webp("half.webp", half), PictureReadingOf(DesktopSession::Sway), handed).ok());
    const QImage copy(QString::fromStdString(handed));
    ASSERT_FALSE(copy.isNull());
    const QRgb p = copy.convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
    // Alpha must stay near 128 while red stays near 255. Red near 128 would mean the colour had
    // been multiplied by the alpha on the way.
    EXPECT_NEAR(qAlpha(p), 128, 2);
    EXPECT_NEAR(qRed(p), 255, 3);
}

// A new version of a picture gets a new copy; the same picture again reuses
// its copy; only the newest few of the program's copies stay, and nothing of
// the user's in the folder is touched.
TEST_F(UprightCopyTest, TheCopiesStayFewAndOnlyTheProgramsOwnAreRemoved) {
    std::filesystem::create_directories(copies_);
    // These names come close to a copy's, which has 28 characters and begins with "upright-": the
    // last two have 32 and 14. A clean-up going by the prefix alone would delete them.
    const std::vector<std::string> users = {"notes.txt", "upright-0123456789abcdef.png.txt", "upright-zz.png"};
    for (const std::string& name : users) WriteFileBytes(copies_ + "/" + name, "the user's");
    const DesktopPictureReading lxqt = PictureReadingOf(DesktopSession::Lxqt);

    std::string first, again;
    const std::string picture = Webp("first.webp");
    ASSERT_TRUE(PathForDesktop(picture, lxqt, first).ok());
    ASSERT_TRUE(PathForDesktop(picture, lxqt, again).ok());
    EXPECT_EQ(again, first);

    std::string last;
    // These six hold the same picture as the first under other names. If a copy's name followed
    // from the content alone, `last` would equal `first` and the check that `first` is gone would
    // fail.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(PathForDesktop(Webp("p" + std::to_string(i) + ".webp"), lxqt, last).ok());
    EXPECT_TRUE(std::filesystem::exists(last));
    EXPECT_FALSE(std::filesystem::exists(first));
    const std::vector<std::string> left = Copies(copies_);
    size_t ours = 0;
    for (const std::string& name : left) ours += name.rfind("upright-", 0) == 0 && name.size() == 28;
    // Seven pictures have been copied by now, and four copies remain.
    EXPECT_EQ(ours, 4u);
    for (const std::string& name : users) EXPECT_EQ(ReadFileBytes(copies_ + "/" + name), "the user's") << name;

    // The picture changed in place: a new copy, as the desktop would not
    // reload the name it already shows.
    const std::string changed = Webp("p5.webp", Upright().mirrored(true, false));
    std::string renewed;
    // `changed` has the same path as the picture behind `last`, so only its new content or file
    // data can lead to another name.
    ASSERT_TRUE(PathForDesktop(changed, lxqt, renewed).ok());
    EXPECT_NE(renewed, last);
}

TEST_F(UprightCopyTest, ALinkInThePlaceOfTheFolderIsLeftAndTheChangeFails) {
    std::filesystem::create_directories(cache_);
    const std::string elsewhere = folder_ / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // The link leads to a real folder, so merely asking whether a folder is there would say yes
    // and the copy would be written through it. The empty `elsewhere` at the end shows that this
    // did not happen.
    std::filesystem::create_directory_symlink(elsewhere, copies_);
    std::string handed;
    Status status = PathForDesktop(Webp("w.webp"), PictureReadingOf(DesktopSession::Lxde), handed);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("left as it is"), std::string::npos) << status.message();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
