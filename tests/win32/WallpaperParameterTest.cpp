// The wallpaper parameter on Windows: it holds fewer than MAX_PATH
// characters and keeps the start of a longer path, a file that does not
// exist. A long path reaches it in a form it holds, or the change fails;
// a cut path is never an applied one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "WineSupport.h"
#include "core/WallpaperApplier.h"
#include "platform/Platform.h"
#include "platform/win32/PictureDecoding.h"
#include "platform/win32/WideText.h"
#include "PhotoFixtures.h"

#include <windows.h>
#include <shlobj.h>

namespace hinatamado {
namespace {

using platform::win32::Utf8;
using platform::win32::Wide;

std::wstring LongName(const std::string& path) { return L"\\\\?\\" + Wide(path); }

std::string Wallpaper() {
    wchar_t path[MAX_PATH + 1] = {};
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0));
    return Utf8(path);
}

void SetWallpaper(const std::string& path) {
    std::wstring wide = Wide(path);
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(), SPIF_SENDWININICHANGE));
}

// The file's identity on its volume, to tell whether two names name it.
std::pair<DWORD, ULONGLONG> FileIdentity(const std::wstring& name) {
    HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {0, 0};
    BY_HANDLE_FILE_INFORMATION information{};
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return {information.dwVolumeSerialNumber,
            static_cast<ULONGLONG>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

class Win32WallpaperParameterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Six nested folders of 45 characters: the picture's path is over 300.
        deep = folder.path();
        for (int level = 0; level < 6; ++level) {
            deep += "\\壁紙の写真を入れておくためのとても長い名前のフォルダ_" + std::to_string(level) + "_abcdefghijklmnopq";
            ASSERT_TRUE(CreateDirectoryW(LongName(deep).c_str(), nullptr)) << deep;
        }
        ASSERT_GE(Wide(deep).size(), 300u);
        SetWallpaper(kSentinel);
    }

    void Create(const std::string& path) {
        HANDLE file = CreateFileW(LongName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
        // A 2x2 bitmap: the wallpaper is handed only a picture that decodes whole.
        static constexpr unsigned char kBitmap[70] = {
            'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2,   0,   0, 0, 2, 0,
            0,   0,   1,  0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0,  0, 0, 0, 0,   0,   0, 0, 0, 0,
            0,   0,   0,  0, 0,  0, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
        DWORD written = 0;
        WriteFile(file, kBitmap, sizeof kBitmap, &written, nullptr);
        CloseHandle(file);
    }

    static constexpr const char* kSentinel = "Z:\\nothing\\before.bmp";
    testing::NativePlatformInstalled platform;
    testing::TemporaryFolder folder{"ひなたまど 壁紙"};
    std::string deep;
};

TEST_F(Win32WallpaperParameterTest, ALongPathIsAppliedAsAFormThatNamesTheSameFile) {
    struct Case {
        const char* name;
        Status (*apply)(const std::string&);
    };
    const Case cases[] = {
        {"夜景.bmp", [](const std::string& path) { return platform::Current().desktop().SetWallpaperBitmap(path); }},
        {"花火.jpg", [](const std::string& path) { return SetWallpaperByActiveDesktop(path); }},
    };
    for (const Case& c : cases) {
        const std::string picture = deep + "\\" + c.name;
        Create(picture);
        Status applied = c.apply(picture);
        ASSERT_TRUE(applied) << applied.message();
        const std::string now = Wallpaper();
        EXPECT_LT(Wide(now).size(), static_cast<size_t>(MAX_PATH)) << now;
        EXPECT_NE(FileIdentity(Wide(now)), (std::pair<DWORD, ULONGLONG>{0, 0})) << now;
        EXPECT_EQ(FileIdentity(Wide(now)), FileIdentity(LongName(picture))) << now;
    }
}

TEST_F(Win32WallpaperParameterTest, ALongPathWithoutAShortFormFailsAndChangesNothing) {
    // A file that is not there has no short form to give.
    for (const char* name : {"ない.bmp", "ない.jpg"}) {
        const std::string picture = deep + "\\" + name;
        Status applied = std::string(name).ends_with(".bmp") ? platform::Current().desktop().SetWallpaperBitmap(picture)
                                                             : SetWallpaperByActiveDesktop(picture);
        EXPECT_FALSE(applied) << name;
        EXPECT_NE(applied.message().find(picture), std::string::npos) << applied.message();
        EXPECT_EQ(Wallpaper(), kSentinel);
    }
}

TEST_F(Win32WallpaperParameterTest, APathThatFitsIsAppliedAsItIs) {
    const std::string picture = folder / "富士山.bmp";
    Create(picture);
    ASSERT_TRUE(platform::Current().desktop().SetWallpaperBitmap(picture));
    EXPECT_EQ(Wallpaper(), picture);
}

// The wallpaper as the next logon finds it: the user's profile.
std::string StoredWallpaper() {
    wchar_t path[MAX_PATH + 1] = {};
    DWORD size = sizeof path - sizeof path[0];
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"Wallpaper", RRF_RT_REG_SZ, nullptr, path,
                     &size) != ERROR_SUCCESS)
        return "(none)";
    return Utf8(path);
}

// A chosen wallpaper outlasts the logon, on both routes.
TEST_F(Win32WallpaperParameterTest, TheWallpaperIsStoredInTheUserProfile) {
    const std::wstring sentinel = Wide(kSentinel);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"Wallpaper", REG_SZ, sentinel.c_str(),
                              static_cast<DWORD>((sentinel.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    ASSERT_EQ(StoredWallpaper(), kSentinel);
    const std::string bitmap = folder / "朝の海.bmp";
    const std::string jpeg = folder / "夕焼け.jpg";
    Create(bitmap);
    Create(jpeg);
    ASSERT_TRUE(platform::Current().desktop().SetWallpaperBitmap(bitmap));
    EXPECT_EQ(StoredWallpaper(), bitmap);
    ASSERT_TRUE(SetWallpaperByActiveDesktop(jpeg));
    EXPECT_EQ(StoredWallpaper(), jpeg);
    EXPECT_EQ(Wallpaper(), jpeg);
}

// Where the program keeps its upright copies: %LOCALAPPDATA%\hinatamado.
std::string CopyFolder() {
    wchar_t* folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) path = Utf8(folder);
    CoTaskMemFree(folder);
    return path + "\\hinatamado";
}

std::set<std::string> Copies() {
    std::set<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Wide(CopyFolder() + "\\*.bmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.insert(Utf8(found.cFileName));
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Windows' wallpaper ignores the Exif Orientation: a phone's picture that
// says to turn it goes as an upright copy, on both routes, and the user's
// file stays as it was.
TEST_F(Win32WallpaperParameterTest, APhonePhotoThatSaysToTurnItGoesAsAnUprightCopy) {
    platform::win32::GdiplusSession gdiplus;
    const std::string plain = folder / "撮ったまま.jpg";
    ASSERT_TRUE(testing::WriteQuarters(Wide(plain)));
    const std::string jpeg = testing::ReadFileBytes(plain);
    // Turned a quarter clockwise: the stored left column becomes the top row.
    const std::string photo = folder / "縦の写真.jpg";
    testing::WriteFileBytes(photo, testing::WithOrientation(jpeg, 6));
    const std::string before = testing::ReadFileBytes(photo);

    ASSERT_TRUE(platform::Current().desktop().SetWallpaperBitmap(photo));
    const std::string copy = Wallpaper();
    EXPECT_EQ(copy.rfind(CopyFolder() + "\\", 0), 0u) << copy;
    HBITMAP shown = platform::win32::DecodeNatural(Wide(copy), 40, 60, RGB(0, 0, 0));
    ASSERT_TRUE(shown) << copy;
    BITMAP info{};
    GetObjectW(shown, sizeof info, &info);
    const auto* bits = static_cast<const uint8_t*>(info.bmBits);
    auto shows = [&](int x, int y, COLORREF expected) {
        const uint8_t* p = bits + size_t(y) * info.bmWidthBytes + size_t(x) * 4;
        return std::abs(p[2] - GetRValue(expected)) <= 12 && std::abs(p[1] - GetGValue(expected)) <= 12 &&
               std::abs(p[0] - GetBValue(expected)) <= 12;
    };
    // 32 x 48 upright, then the black around it.
    EXPECT_TRUE(shows(3, 3, testing::kBlue));
    EXPECT_TRUE(shows(28, 3, testing::kRed));
    EXPECT_TRUE(shows(3, 44, testing::kYellow));
    EXPECT_TRUE(shows(28, 44, testing::kGreen));
    EXPECT_TRUE(shows(34, 3, RGB(0, 0, 0)));
    EXPECT_TRUE(shows(3, 50, RGB(0, 0, 0)));
    DeleteObject(shown);
    EXPECT_EQ(testing::ReadFileBytes(photo), before);

    // The same picture again is the same copy; through Active Desktop too.
    ASSERT_TRUE(SetWallpaperByActiveDesktop(photo));
    EXPECT_EQ(Wallpaper(), copy);

    // A picture stored upright goes as it is.
    ASSERT_TRUE(platform::Current().desktop().SetWallpaperBitmap(plain));
    EXPECT_EQ(Wallpaper(), plain);
}

TEST_F(Win32WallpaperParameterTest, OnlyTheNewestFewUprightCopiesAreKept) {
    platform::win32::GdiplusSession gdiplus;
    const std::string plain = folder / "元.jpg";
    ASSERT_TRUE(testing::WriteQuarters(Wide(plain)));
    const std::string jpeg = testing::ReadFileBytes(plain);
    std::string last;
    for (unsigned i = 0; i < 7; ++i) {
        const std::string photo = folder / ("写真" + std::to_string(i) + ".jpg");
        testing::WriteFileBytes(photo, testing::WithOrientation(jpeg, 2 + i % 7));
        ASSERT_TRUE(platform::Current().desktop().SetWallpaperBitmap(photo)) << photo;
        last = Wallpaper();
        EXPECT_LE(Copies().size(), 4u);
    }
    EXPECT_EQ(Copies().size(), 4u);
    EXPECT_EQ(Copies().count(last.substr(last.rfind('\\') + 1)), 1u);
}

// The wallpaper is not known to read WebP: it goes as a copy where Windows
// has the codec, and is refused naming its format where it has none.
TEST_F(Win32WallpaperParameterTest, AWebpGoesAsACopyOrIsRefusedNamingItsFormat) {
    const std::string webp = folder / "共有された.webp";
    testing::WriteFileBytes(webp, testing::kQuartersWebp);
    const ApplyOutcome outcome = ApplyWallpaper(webp, kNeverAsk);
    if (!testing::SystemHasCodecFor(Wide(webp))) {
        EXPECT_FALSE(outcome.applied);
        EXPECT_EQ(outcome.status.kind(), FailureKind::NotTaken);
        EXPECT_NE(outcome.status.message().find("WebP"), std::string::npos) << outcome.status.message();
        EXPECT_EQ(Wallpaper(), kSentinel);
        return;
    }
    ASSERT_TRUE(outcome.applied) << outcome.status.message();
    const std::string copy = Wallpaper();
    EXPECT_EQ(copy.rfind(CopyFolder() + "\\", 0), 0u) << copy;
    EXPECT_EQ(testing::ReadFileBytes(webp), testing::kQuartersWebp);
}

// A picture that does not decode whole never reaches the system, whatever
// Windows' decoder says of it (Wine's shows the spliced JPEG grey where its
// second half begins, and calls it read); neither does a format the
// wallpaper cannot show, which is named.
TEST_F(Win32WallpaperParameterTest, APictureThatDoesNotDecodeWholeIsRefusedAndTheWallpaperStays) {
    platform::win32::GdiplusSession gdiplus;
    const std::string whole = folder / "whole.jpg";
    ASSERT_TRUE(testing::WriteQuarters(Wide(whole)));
    const std::string jpeg = testing::ReadFileBytes(whole);
    const size_t scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    const size_t middle = scan + (jpeg.size() - scan) / 2;
    std::string noise;
    for (uint32_t x = 7; noise.size() < 2048;) noise += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    const std::string heic = std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24);
    const std::string avif = std::string("\0\0\0\x18" "ftypavif\0\0\0\0mif1avif", 24);
    const struct {
        const char* name;
        std::string bytes;
        FailureKind kind;
        const char* named;
    } cases[] = {
        {"途中まで.jpg", jpeg.substr(0, middle), FailureKind::Damaged, nullptr},
        {"継ぎはぎ.jpg", jpeg.substr(0, middle) + jpeg.substr(scan + 40), FailureKind::Damaged, nullptr},
        {"回して途中まで.jpg", testing::WithOrientation(jpeg.substr(0, middle), 6), FailureKind::Damaged, nullptr},
        {"でたらめ.png", noise, FailureKind::NotTaken, nullptr},
        {"でたらめ.bmp", "BM" + noise, FailureKind::Damaged, nullptr},
        {"携帯.heic", heic, FailureKind::NotTaken, "HEIC"},
        {"携帯.jpg", heic, FailureKind::NotTaken, "HEIC"},
        {"携帯.avif", avif, FailureKind::NotTaken, "AVIF"},
    };
    const std::set<std::string> copiesBefore = Copies();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        testing::WriteFileBytes(path, c.bytes);
        const ApplyOutcome outcome = ApplyWallpaper(path, kNeverAsk);
        EXPECT_FALSE(outcome.applied);
        EXPECT_EQ(outcome.status.kind(), c.kind) << outcome.status.message();
        if (c.named) EXPECT_NE(outcome.status.message().find(c.named), std::string::npos) << outcome.status.message();
        EXPECT_EQ(Wallpaper(), kSentinel);
        EXPECT_EQ(testing::ReadFileBytes(path), c.bytes);
    }
    // Not even an upright copy of the turned one was written.
    EXPECT_EQ(Copies(), copiesBefore);
    // The whole JPEG they came from is taken.
    const ApplyOutcome taken = ApplyWallpaper(whole, kNeverAsk);
    EXPECT_TRUE(taken.applied) << taken.status.message();
    EXPECT_EQ(Wallpaper(), whole);
}

}  // namespace
}  // namespace hinatamado
