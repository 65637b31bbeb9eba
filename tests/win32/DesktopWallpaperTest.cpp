// A picture for each monitor through the shell's desktop wallpaper object,
// against a recording object registered in this process under the shell's
// class identity: what the program asks of it, in order, for which monitor.
// Wine has no such object; there the desktop offers none, with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HostileNames.h"
#include "WineSupport.h"
#include "platform/Platform.h"
#include "platform/win32/Com.h"
#include "platform/win32/PictureDecoding.h"
#include "platform/win32/WideText.h"
#include "tests/support/FileBytes.h"

// After the program's headers: the system's macros would rewrite the
// constants declared there.
#include "PhotoFixtures.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace hinatamado::testing {
namespace {

using platform::DesktopWallpaper;
using platform::MonitorRect;
using platform::win32::GdiplusSession;
using platform::win32::Utf8;
using platform::win32::Wide;

const CLSID kDesktopWallpaperClass = {0xC2CF3110, 0x460E, 0x4FC1, {0xB9, 0xD0, 0x8A, 0x1C, 0x0C, 0x9C, 0xC4, 0xBD}};

struct FakeMonitor {
    std::wstring id;
    RECT rect;
    HRESULT rectResult = S_OK;  // S_FALSE: detached, with a picture of its own and its last place still
    std::wstring picture;
};

// What the recording object knows and was told; it outlives the objects.
struct Recording {
    std::vector<FakeMonitor> monitors;
    std::vector<std::string> calls;
    HRESULT countResult = S_OK;
    std::wstring refusedMonitor;  // its SetWallpaper fails
    long objects = 0;

    FakeMonitor* Find(LPCWSTR id) {
        for (FakeMonitor& monitor : monitors)
            if (id && monitor.id == id) return &monitor;
        return nullptr;
    }
    HRESULT Log(const std::string& line, HRESULT result = S_OK) {
        calls.push_back(line);
        return result;
    }
};

wchar_t* TaskMemText(const std::wstring& text) {
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
    return copy;
}

class RecordingDesktopWallpaper final : public IDesktopWallpaper {
public:
    explicit RecordingDesktopWallpaper(Recording& recording) : recording_(recording) { ++recording_.objects; }
    ~RecordingDesktopWallpaper() { --recording_.objects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == __uuidof(IDesktopWallpaper)) {
            *object = static_cast<IDesktopWallpaper*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            recording_.Log("Release");
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE SetWallpaper(LPCWSTR id, LPCWSTR picture) override {
        FakeMonitor* monitor = recording_.Find(id);
        const std::string line = "SetWallpaper " + Utf8(id ? id : L"(null)") + " " + Utf8(picture ? picture : L"(null)");
        if (!monitor || !picture) return recording_.Log(line, E_INVALIDARG);
        if (monitor->id == recording_.refusedMonitor) return recording_.Log(line, E_ACCESSDENIED);
        monitor->picture = picture;
        return recording_.Log(line);
    }
    HRESULT STDMETHODCALLTYPE GetWallpaper(LPCWSTR id, LPWSTR* picture) override {
        FakeMonitor* monitor = recording_.Find(id);
        *picture = monitor ? TaskMemText(monitor->picture) : nullptr;
        return recording_.Log("GetWallpaper " + Utf8(id ? id : L"(null)"), monitor ? S_OK : E_INVALIDARG);
    }
    HRESULT STDMETHODCALLTYPE GetMonitorDevicePathAt(UINT index, LPWSTR* id) override {
        *id = index < recording_.monitors.size() ? TaskMemText(recording_.monitors[index].id) : nullptr;
        return recording_.Log("GetMonitorDevicePathAt " + std::to_string(index), *id ? S_OK : E_INVALIDARG);
    }
    HRESULT STDMETHODCALLTYPE GetMonitorDevicePathCount(UINT* count) override {
        *count = static_cast<UINT>(recording_.monitors.size());
        return recording_.Log("GetMonitorDevicePathCount", recording_.countResult);
    }
    HRESULT STDMETHODCALLTYPE GetMonitorRECT(LPCWSTR id, RECT* rect) override {
        FakeMonitor* monitor = recording_.Find(id);
        if (monitor) *rect = monitor->rect;
        return recording_.Log("GetMonitorRECT " + Utf8(id ? id : L"(null)"),
                              monitor ? monitor->rectResult : E_INVALIDARG);
    }
    // The rest only says that it was called.
    HRESULT STDMETHODCALLTYPE SetBackgroundColor(COLORREF) override { return Other("SetBackgroundColor"); }
    HRESULT STDMETHODCALLTYPE GetBackgroundColor(COLORREF*) override { return Other("GetBackgroundColor"); }
    HRESULT STDMETHODCALLTYPE SetPosition(DESKTOP_WALLPAPER_POSITION position) override {
        return Other("SetPosition " + std::to_string(position));
    }
    HRESULT STDMETHODCALLTYPE GetPosition(DESKTOP_WALLPAPER_POSITION*) override { return Other("GetPosition"); }
    HRESULT STDMETHODCALLTYPE SetSlideshow(IShellItemArray*) override { return Other("SetSlideshow"); }
    HRESULT STDMETHODCALLTYPE GetSlideshow(IShellItemArray**) override { return Other("GetSlideshow"); }
    HRESULT STDMETHODCALLTYPE SetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS, UINT) override {
        return Other("SetSlideshowOptions");
    }
    HRESULT STDMETHODCALLTYPE GetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS*, UINT*) override {
        return Other("GetSlideshowOptions");
    }
    HRESULT STDMETHODCALLTYPE AdvanceSlideshow(LPCWSTR, DESKTOP_SLIDESHOW_DIRECTION) override {
        return Other("AdvanceSlideshow");
    }
    HRESULT STDMETHODCALLTYPE GetStatus(DESKTOP_SLIDESHOW_STATE*) override { return Other("GetStatus"); }
    HRESULT STDMETHODCALLTYPE Enable(BOOL) override { return Other("Enable"); }

private:
    HRESULT Other(const std::string& line) { return recording_.Log(line, E_NOTIMPL); }

    Recording& recording_;
    ULONG references_ = 1;
};

class RecordingFactory final : public IClassFactory {
public:
    explicit RecordingFactory(Recording& recording) : recording_(recording) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Owned by the test: COM's references come and go with the registration.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* wallpaper = new RecordingDesktopWallpaper(recording_);
        const HRESULT result = wallpaper->QueryInterface(id, object);
        wallpaper->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    Recording& recording_;
};

// A 2x2 bitmap: the wallpaper is handed only a picture that decodes whole.
const std::string kBitmap(
    "BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    "\0\0\0\0\0\0\0\0\xff\0\xff\0\0\0\0\0\xff\0\xff\0\0\0",
    70);

const std::wstring kWide = L"\\\\?\\DISPLAY#GSM5B09#4&2b1f0c2&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
const std::wstring kTall = L"\\\\?\\DISPLAY#DEL41A6#4&2b1f0c2&0&UID4353#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
const std::wstring kGone = L"\\\\?\\DISPLAY#ACR0001#4&2b1f0c2&0&UID4354#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";

class DesktopWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::win32::EnsureComApartment();
        // The wide monitor is the primary; the tall one stands left of it, higher.
        recording.monitors = {{kWide, {0, 0, 2560, 1440}, S_OK, L"C:\\前の\\wide.jpg"},
                              {kGone, {2560, 0, 4480, 1080}, S_FALSE, L"C:\\前の\\gone.jpg"},
                              {kTall, {-1080, -480, 0, 1440}, S_OK, L"C:\\前の\\tall.jpg"}};
        ASSERT_EQ(CoRegisterClassObject(kDesktopWallpaperClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie),
                  S_OK);
    }
    void TearDown() override {
        CoRevokeClassObject(cookie);
        EXPECT_EQ(recording.objects, 0) << "the object was not released";
    }

    std::unique_ptr<DesktopWallpaper> Create() {
        Status status;
        std::unique_ptr<DesktopWallpaper> wallpaper = platform::Current().desktop().CreateDesktopWallpaper(status);
        EXPECT_TRUE(status) << status.message();
        EXPECT_TRUE(wallpaper);
        recording.calls.clear();
        return wallpaper;
    }
    std::string Picture(const std::string& name, const std::string& bytes = kBitmap) {
        const std::string path = folder / name;
        WriteFileBytes(path, bytes);
        return path;
    }
    // The calls that set or read a picture or the position, in order.
    std::vector<std::string> Changes() const {
        std::vector<std::string> changes;
        for (const std::string& call : recording.calls)
            if (call.rfind("Release", 0) != 0) changes.push_back(call);
        return changes;
    }

    NativePlatformInstalled platform;
    TemporaryFolder folder{"ひなたまど モニター"};
    Recording recording;
    RecordingFactory factory{recording};
    DWORD cookie = 0;
    const std::string wide = Utf8(kWide), tall = Utf8(kTall), gone = Utf8(kGone);
};

TEST_F(DesktopWallpaperTest, OffersTheAttachedMonitorsWithTheirPlacesAndReleasesTheObjectAfterTheChange) {
    Status status;
    std::unique_ptr<DesktopWallpaper> wallpaper = platform::Current().desktop().CreateDesktopWallpaper(status);
    ASSERT_TRUE(wallpaper) << status.message();
    EXPECT_EQ(recording.calls,
              (std::vector<std::string>{"GetMonitorDevicePathCount", "GetMonitorDevicePathAt 0", "GetMonitorRECT " + wide,
                                        "GetMonitorDevicePathAt 1", "GetMonitorRECT " + gone,
                                        "GetMonitorDevicePathAt 2", "GetMonitorRECT " + tall}));
    // The detached monitor shows nothing: it is not offered.
    uint32_t count = 0;
    ASSERT_TRUE(wallpaper->GetMonitorDevicePathCount(count));
    ASSERT_EQ(count, 2u);
    std::string first, second, none;
    ASSERT_TRUE(wallpaper->GetMonitorDevicePathAt(0, first));
    ASSERT_TRUE(wallpaper->GetMonitorDevicePathAt(1, second));
    EXPECT_FALSE(wallpaper->GetMonitorDevicePathAt(2, none));
    EXPECT_EQ(first, wide);
    EXPECT_EQ(second, tall);
    MonitorRect rect;
    ASSERT_TRUE(wallpaper->GetMonitorRECT(tall, rect));
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<int>{-1080, -480, 0, 1440}));
    EXPECT_LT(rect.Width(), rect.Height());
    ASSERT_TRUE(wallpaper->GetMonitorRECT(wide, rect));
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<int>{0, 0, 2560, 1440}));
    EXPECT_FALSE(wallpaper->GetMonitorRECT(gone, rect));
    EXPECT_EQ(recording.objects, 1);
    wallpaper.reset();
    EXPECT_EQ(recording.objects, 0);
    EXPECT_EQ(recording.calls.back(), "Release");
}

// Each monitor its own picture, set when the change is applied, in the
// position the user chose (the program sets none, as for one picture); a
// turned photo goes as its upright copy, as for one picture.
TEST_F(DesktopWallpaperTest, EachMonitorGetsItsOwnPictureWhenTheChangeIsApplied) {
    GdiplusSession gdiplus;
    const std::string landscape = Picture("横長の海.bmp");
    const std::string plain = folder / "撮ったまま.jpg";
    ASSERT_TRUE(WriteQuarters(Wide(plain)));
    const std::string portrait = Picture("縦の写真.jpg", WithOrientation(ReadFileBytes(plain), 6));
    std::unique_ptr<DesktopWallpaper> wallpaper = Create();
    ASSERT_TRUE(wallpaper->SetWallpaper(wide, landscape));
    ASSERT_TRUE(wallpaper->SetWallpaper(tall, portrait));
    EXPECT_TRUE(recording.calls.empty()) << recording.calls.front();
    ASSERT_TRUE(wallpaper->Apply());
    const std::vector<std::string> changes = Changes();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], "GetWallpaper " + wide);
    EXPECT_EQ(changes[1], "SetWallpaper " + wide + " " + landscape);
    EXPECT_EQ(changes[2], "GetWallpaper " + tall);
    const std::string copy = Utf8(recording.monitors[2].picture);
    EXPECT_EQ(changes[3], "SetWallpaper " + tall + " " + copy);
    EXPECT_NE(copy, portrait);
    EXPECT_NE(copy.find("\\hinatamado\\upright-"), std::string::npos) << copy;
    EXPECT_EQ(Utf8(recording.monitors[0].picture), landscape);
    EXPECT_EQ(Utf8(recording.monitors[1].picture), "C:\\前の\\gone.jpg");

    // The next change sets only what it is given.
    recording.calls.clear();
    ASSERT_TRUE(wallpaper->SetWallpaper(tall, landscape));
    ASSERT_TRUE(wallpaper->Apply());
    EXPECT_EQ(Changes(), (std::vector<std::string>{"GetWallpaper " + tall, "SetWallpaper " + tall + " " + landscape}));
}

// Quotes, blanks, signs of a shell or of the environment, a leading dash,
// Japanese and what no ANSI code page holds: each reaches the object as the
// file's own name.
TEST_F(DesktopWallpaperTest, HostileNamesReachTheObjectAsTheyAre) {
    std::vector<std::string> names;
    for (const std::string& name : HostileNames())
        if (name.find_first_of("\\\n") == std::string::npos) names.push_back(name.substr(0, name.size() - 4) + ".bmp");
    names.push_back("%USERPROFILE% & 100%.bmp");
    names.push_back("Ærøskøbing 🌅.bmp");
    std::unique_ptr<DesktopWallpaper> wallpaper = Create();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = Picture(name);
        recording.calls.clear();
        ASSERT_TRUE(wallpaper->SetWallpaper(wide, path));
        ASSERT_TRUE(wallpaper->Apply());
        EXPECT_EQ(Changes(), (std::vector<std::string>{"GetWallpaper " + wide, "SetWallpaper " + wide + " " + path}));
    }
}

// A path longer than the wallpaper parameter holds goes as its short form,
// as for one picture.
TEST_F(DesktopWallpaperTest, ALongPathReachesTheObjectAsAShortFormOfTheSameFile) {
    std::string deep = folder.path();
    for (int level = 0; level < 6; ++level) {
        deep += "\\壁紙の写真を入れておくためのとても長い名前のフォルダ_" + std::to_string(level) + "_abcdefghijklmnopq";
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + Wide(deep)).c_str(), nullptr)) << deep;
    }
    const std::string picture = deep + "\\夜景.bmp";
    ASSERT_GE(Wide(picture).size(), 300u);
    HANDLE file = CreateFileW((L"\\\\?\\" + Wide(picture)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, kBitmap.data(), static_cast<DWORD>(kBitmap.size()), &written, nullptr);
    CloseHandle(file);
    std::unique_ptr<DesktopWallpaper> wallpaper = Create();
    ASSERT_TRUE(wallpaper->SetWallpaper(wide, picture));
    ASSERT_TRUE(wallpaper->Apply());
    const std::wstring handed = recording.monitors[0].picture;
    EXPECT_LT(handed.size(), static_cast<size_t>(MAX_PATH)) << Utf8(handed);
    wchar_t full[1024] = {};
    ASSERT_GT(GetLongPathNameW(handed.c_str(), full, 1024), 0u) << Utf8(handed);
    EXPECT_EQ(CompareStringOrdinal(full, -1, (L"\\\\?\\" + Wide(picture)).c_str() + 4, -1, TRUE), CSTR_EQUAL)
        << Utf8(full);
}

// The same refusals as for one picture; one refused picture fails the whole
// change before any monitor changes, whichever monitor it was meant for.
TEST_F(DesktopWallpaperTest, ARefusedPictureForAnyMonitorLeavesEveryMonitorAsItWas) {
    GdiplusSession gdiplus;
    const std::string good = Picture("よい.bmp");
    const std::string whole = folder / "whole.jpg";
    ASSERT_TRUE(WriteQuarters(Wide(whole)));
    const std::string jpeg = ReadFileBytes(whole);
    const std::string cut = jpeg.substr(0, jpeg.find("\xff\xda") + (jpeg.size() - jpeg.find("\xff\xda")) / 2);
    const struct {
        const char* name;
        std::string bytes;
        FailureKind kind;
    } cases[] = {
        {"途中まで.jpg", cut, FailureKind::Damaged},
        {"回して途中まで.jpg", WithOrientation(cut, 6), FailureKind::Damaged},
        {"携帯.heic", std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24), FailureKind::NotTaken},
        {"携帯.avif", std::string("\0\0\0\x18" "ftypavif\0\0\0\0mif1avif", 24), FailureKind::NotTaken},
        {"文書.png", "not a picture at all", FailureKind::NotTaken},
    };
    std::unique_ptr<DesktopWallpaper> wallpaper = Create();
    for (const auto& c : cases)
        for (bool refusedFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (refusedFirst ? ", refused first" : ", refused second"));
            const std::string refused = Picture(c.name, c.bytes);
            Status first = wallpaper->SetWallpaper(wide, refusedFirst ? refused : good);
            Status second = wallpaper->SetWallpaper(tall, refusedFirst ? good : refused);
            const Status& refusal = refusedFirst ? first : second;
            EXPECT_FALSE(refusal);
            EXPECT_EQ(refusal.kind(), c.kind) << refusal.message();
            EXPECT_TRUE(refusedFirst ? second : first);
            const Status applied = wallpaper->Apply();
            EXPECT_FALSE(applied);
            EXPECT_EQ(applied.message(), refusal.message());
            EXPECT_TRUE(recording.calls.empty()) << recording.calls.front();
        }
    // A missing file and a monitor the desktop does not have are refused too.
    EXPECT_EQ(wallpaper->SetWallpaper(wide, folder / "ない.bmp").kind(), FailureKind::MissingFile);
    EXPECT_FALSE(wallpaper->SetWallpaper(gone, good));
    EXPECT_FALSE(wallpaper->Apply());
    EXPECT_TRUE(recording.calls.empty()) << recording.calls.front();
    // The refusal was that change's, and so were its other pictures: the
    // next change sets only its own.
    ASSERT_TRUE(wallpaper->SetWallpaper(wide, good));
    EXPECT_TRUE(wallpaper->Apply());
    EXPECT_EQ(Changes(), (std::vector<std::string>{"GetWallpaper " + wide, "SetWallpaper " + wide + " " + good}));
}

// A monitor the object refuses fails the change, named; the monitors set
// before it get their pictures back.
TEST_F(DesktopWallpaperTest, AFailingSetWallpaperIsReportedAndTheMonitorsSetBeforeItGetTheirPicturesBack) {
    const std::string landscape = Picture("横.bmp"), portrait = Picture("縦.bmp");
    recording.refusedMonitor = kTall;
    std::unique_ptr<DesktopWallpaper> wallpaper = Create();
    ASSERT_TRUE(wallpaper->SetWallpaper(wide, landscape));
    ASSERT_TRUE(wallpaper->SetWallpaper(tall, portrait));
    const Status applied = wallpaper->Apply();
    EXPECT_FALSE(applied);
    EXPECT_NE(applied.message().find("IDesktopWallpaper::SetWallpaper"), std::string::npos) << applied.message();
    EXPECT_NE(applied.message().find("0x80070005"), std::string::npos) << applied.message();
    EXPECT_NE(applied.message().find(portrait + " on " + tall), std::string::npos) << applied.message();
    EXPECT_EQ(Changes(), (std::vector<std::string>{"GetWallpaper " + wide, "SetWallpaper " + wide + " " + landscape,
                                                   "GetWallpaper " + tall, "SetWallpaper " + tall + " " + portrait,
                                                   "SetWallpaper " + wide + " C:\\前の\\wide.jpg"}));
    EXPECT_EQ(Utf8(recording.monitors[0].picture), "C:\\前の\\wide.jpg");
    EXPECT_EQ(Utf8(recording.monitors[2].picture), "C:\\前の\\tall.jpg");
}

// An object that cannot name its monitors, or names none attached, is no
// way to a picture per monitor: one picture for all, and the reason.
TEST_F(DesktopWallpaperTest, AnObjectWithoutAttachedMonitorsGivesNoneAndTheReason) {
    const struct {
        const char* what;
        HRESULT countResult;
        bool detached;
        const char* reason;
    } cases[] = {
        {"the count fails", E_FAIL, false, "IDesktopWallpaper::GetMonitorDevicePathCount"},
        {"every monitor detached", S_OK, true, "no monitor is attached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recording.countResult = c.countResult;
        if (c.detached)
            for (FakeMonitor& monitor : recording.monitors) monitor.rectResult = S_FALSE;
        Status status;
        EXPECT_FALSE(platform::Current().desktop().CreateDesktopWallpaper(status));
        EXPECT_FALSE(status);
        EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.message();
        EXPECT_EQ(recording.objects, 0);
        EXPECT_EQ(recording.calls.back(), "Release");
    }
}

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Wine 8 registers no such class: the desktop offers no picture per monitor
// and says why, and the change sets one picture for every monitor. Windows 8
// and later have it.
TEST(DesktopWallpaperOfTheSystemTest, ExistsOnWindowsAndIsMissingUnderWineWithTheReason) {
    NativePlatformInstalled platform;
    Status status;
    std::unique_ptr<DesktopWallpaper> wallpaper = platform::Current().desktop().CreateDesktopWallpaper(status);
    if (!UnderWine()) {
        ASSERT_TRUE(wallpaper) << status.message();
        uint32_t count = 0;
        EXPECT_TRUE(wallpaper->GetMonitorDevicePathCount(count));
        EXPECT_GE(count, 1u);
        return;
    }
    EXPECT_FALSE(wallpaper);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message().find("CoCreateInstance(DesktopWallpaper)"), std::string::npos) << status.message();
    std::printf("Wine's desktop wallpaper object: %s\n", status.message().c_str());
}

}  // namespace
}  // namespace hinatamado::testing
