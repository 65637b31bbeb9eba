// The Win32 window's picture decoders against Wine's real WIC and GDI+, and
// their decoding at a scale against a stand-in frame: Wine's JPEG decoder
// cannot scale, Windows' own does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32/WideText.h"
#include "WineSupport.h"
#include "platform/win32/PictureDecoding.h"
#include "platform/JpegDcPicture.h"
#include "PhotoFixtures.h"

#include <objidl.h>
#include <gdiplus.h>

namespace hinatamado {
namespace {

using namespace Gdiplus::DllExports;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kYellow;
using platform::win32::Wide;
using platform::win32::DecodeNatural;
using platform::win32::DecodeStretched;

// The two colours differ by more than the tolerance of Near in each channel, and still do when red
// and blue change places: kTop read backwards is (30, 40, 220), whose green is 20 away from
// kBottom's. Swapped rows and swapped channels both fail a test.
constexpr COLORREF kTop = RGB(220, 40, 30), kBottom = RGB(20, 60, 210);

// A pixel of a decoded bitmap (a top-down 32-bit section).
COLORREF Pixel(HBITMAP bitmap, int x, int y) {
    // GetObjectW fills a whole DIBSECTION just for a DIB section; any other bitmap, or a null
    // handle, gives another length. CLR_INVALID then reads as white in Near, a colour no test here
    // expects, so the check fails instead of reading through a null bmBits.
    DIBSECTION section{};
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section) return CLR_INVALID;
    // Row 0 is taken to be the top one and bmWidthBytes to include the padding of a row. A
    // bottom-up section would be read upside down and show up as kTop and kBottom exchanged.
    const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) + size_t(y) * section.dsBm.bmWidthBytes;
    // The bytes lie in memory as blue, green, red and a fourth that is ignored, while RGB takes
    // red first.
    return RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
}

SIZE Size(HBITMAP bitmap) {
    // Zeroed first, so that a failed GetObjectW gives 0 x 0 and the size checks fail.
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

bool Near(COLORREF a, COLORREF b) {
    // JPEG is lossy and stretching blends pixels, so equality would be too strict. The GetRValue
    // family gives bytes that are promoted to int before the subtraction, so a difference may be
    // negative and abs works as meant.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 12 && std::abs(GetGValue(a) - GetGValue(b)) <= 12 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 12;
}

::testing::AssertionResult Shows(HBITMAP bitmap, int x, int y, COLORREF expected) {
    const COLORREF seen = Pixel(bitmap, x, y);
    if (Near(seen, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << seen << ", not "
                                         << expected;
}

// 40 x 20 pixels: the top half kTop, the bottom half kBottom or clear.
bool WritePicture(const std::wstring& path, const CLSID& encoder, bool clearBottom) {
    // These flat GDI+ calls work only while GDI+ is started, which is why the fixture holds a
    // session for as long as a test runs.
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(40, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Gdiplus::Ok) return false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const COLORREF colour = y < 10 ? kTop : kBottom;
            // An alpha of 0 goes with kBottom's own colour values in the bitmap, not with black. A
            // decoder that dropped the alpha would therefore tend to show blue where the tests
            // expect black or the background.
            const Gdiplus::ARGB alpha = y >= 10 && clearBottom ? 0 : 0xFF000000;
            GdipBitmapSetPixel(bitmap, x, y,
                               alpha | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
        }
    // The result is kept in a variable so that the bitmap is disposed of whether or not the save
    // worked.
    const bool saved = GdipSaveImageToFile(bitmap, path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
    GdipDisposeImage(bitmap);
    return saved;
}

class PictureDecodingTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the folder goes first and the GDI+ session last.
    platform::win32::GdiplusSession gdiplus_;
    // The name has a space and Japanese letters, so each path a test builds in this folder
    // exercises the wide file functions.
    testing::TemporaryFolder folder_{"ひなたまど 画像"};
};

struct Format {
    const char* name;
    CLSID encoder;
    bool clearBottom;
};
// The encoders differ in the first field of their CLSID alone. JPEG has no alpha channel, so its
// bottom half has to be opaque; the PNG is the one that tests transparency.
const Format kFormats[] = {
    {"絵.bmp", {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, false},
    {"絵.jpg", {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, false},
    {"絵.png", {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, true},
};

TEST_F(PictureDecodingTest, PicturesAreStretchedAndShownAtTheirSizeWithTheirRowsInPlace) {
    // Three clearly different channel values, so a background with red and blue exchanged would
    // not pass for this one.
    const COLORREF background = RGB(0x12, 0x34, 0x56);
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const std::wstring path = Wide(folder_ / format.name);
        ASSERT_TRUE(WritePicture(path, format.encoder, format.clearBottom));

        // 40 x 20 becomes 16 x 8, a factor of 0.4, which puts the colour edge at row 4. Rows 1 and
        // 6 come from about source rows 2 to 5 and 15 to 17, clear of any blending at the edge.
        HBITMAP stretched = DecodeStretched(path, 16, 8);
        ASSERT_TRUE(stretched);
        EXPECT_EQ(Size(stretched).cx, 16);
        EXPECT_EQ(Size(stretched).cy, 8);
        EXPECT_TRUE(Shows(stretched, 8, 1, kTop));
        // What is clear is shown over black, as the preview always did.
        EXPECT_TRUE(Shows(stretched, 8, 6, format.clearBottom ? RGB(0, 0, 0) : kBottom));
        // The bitmap belongs to the caller, here and wherever the tests receive one from a
        // decoder.
        DeleteObject(stretched);

        // One picture pixel to one screen pixel from the top left corner,
        // the rest of the screen and what is clear in the background colour.
        HBITMAP natural = DecodeNatural(path, 60, 30, background);
        ASSERT_TRUE(natural);
        EXPECT_EQ(Size(natural).cx, 60);
        EXPECT_EQ(Size(natural).cy, 30);
        // The picture covers columns 0 to 39 and rows 0 to 19 of the 60 x 30 screen. The four
        // points lie in its top half, in its bottom half, to the right of it and below it.
        EXPECT_TRUE(Shows(natural, 20, 3, kTop));
        EXPECT_TRUE(Shows(natural, 20, 16, format.clearBottom ? background : kBottom));
        EXPECT_TRUE(Shows(natural, 50, 3, background));
        EXPECT_TRUE(Shows(natural, 20, 25, background));
        DeleteObject(natural);
    }
}

TEST_F(PictureDecodingTest, EveryExifOrientationComesUprightInThePreviewAndTheFullScreenView) {
    const std::string stored = folder_ / "撮ったまま.jpg";
    ASSERT_TRUE(testing::WriteQuarters(Wide(stored)));
    const std::string jpeg = testing::ReadFileBytes(stored);
    // The system's own JPEG is one the reduced decoding reads.
    EXPECT_EQ(platform::DecodeJpegDc(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), 6, 4).outcome,
              platform::JpegDcPicture::Outcome::Reduced);
    // The upright picture's corners: top left, top right, bottom left, bottom right.
    struct Case {
        unsigned orientation;
        COLORREF corners[4];
    };
    // Worked for 6, a quarter turn clockwise: the stored bottom left (blue) comes to the top left,
    // the stored top left (red) to the top right, the bottom right (yellow) to the bottom left and
    // the top right (green) to the bottom right. Orientations 5 to 8 exchange the sides, so 48 x
    // 32 is shown as 32 x 48.
    const Case cases[] = {
        {1, {kRed, kGreen, kBlue, kYellow}},  {2, {kGreen, kRed, kYellow, kBlue}},
        {3, {kYellow, kBlue, kGreen, kRed}},  {4, {kBlue, kYellow, kRed, kGreen}},
        {5, {kRed, kBlue, kGreen, kYellow}},  {6, {kBlue, kRed, kYellow, kGreen}},
        {7, {kYellow, kGreen, kBlue, kRed}},  {8, {kGreen, kYellow, kRed, kBlue}},
    };
    const COLORREF background = RGB(0x12, 0x34, 0x56);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string path = folder_ / ("向き" + std::to_string(c.orientation) + ".jpg");
        // Every case is spliced from the same stored bytes, so the orientation number is the one
        // thing that differs between the files.
        testing::WriteFileBytes(path, testing::WithOrientation(jpeg, c.orientation));
        const std::wstring wide = Wide(path);
        // The cast relies on the enumerators having the Exif numbers 1 to 8 as their values.
        EXPECT_EQ(static_cast<unsigned>(platform::win32::OrientationOf(wide)), c.orientation);
        // The sides a monitor's picture is chosen by: as shown.
        int shownWidth = 0, shownHeight = 0;
        ASSERT_TRUE(platform::win32::UprightSizeOf(wide, shownWidth, shownHeight));
        EXPECT_EQ(shownWidth, c.orientation >= 5 ? 32 : 48);
        EXPECT_EQ(shownHeight, c.orientation >= 5 ? 48 : 32);

        // The preview: stretched to the area, the upright picture's corners in its corners.
        HBITMAP stretched = DecodeStretched(wide, 30, 40);
        ASSERT_TRUE(stretched);
        EXPECT_EQ(Size(stretched).cx, 30);
        EXPECT_EQ(Size(stretched).cy, 40);
        EXPECT_TRUE(Shows(stretched, 3, 3, c.corners[0]));
        EXPECT_TRUE(Shows(stretched, 26, 3, c.corners[1]));
        EXPECT_TRUE(Shows(stretched, 3, 36, c.corners[2]));
        EXPECT_TRUE(Shows(stretched, 26, 36, c.corners[3]));
        DeleteObject(stretched);

        // A preview of no more than an eighth of the picture's sides is made
        // of its DC terms, upright the same.
        const bool swaps = c.orientation >= 5;
        // 48 / 8 = 6 and 32 / 8 = 4, exchanged when the orientation exchanges the sides. One pixel
        // then stands for one 8 x 8 block, and the corner blocks, such as stored columns 0 to 7 or
        // 40 to 47, lie wholly inside one quarter.
        const int eighthWidth = swaps ? 4 : 6, eighthHeight = swaps ? 6 : 4;
        HBITMAP reduced = DecodeStretched(wide, eighthWidth, eighthHeight);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(Size(reduced).cx, eighthWidth);
        EXPECT_EQ(Size(reduced).cy, eighthHeight);
        EXPECT_TRUE(Shows(reduced, 0, 0, c.corners[0]));
        EXPECT_TRUE(Shows(reduced, eighthWidth - 1, 0, c.corners[1]));
        EXPECT_TRUE(Shows(reduced, 0, eighthHeight - 1, c.corners[2]));
        EXPECT_TRUE(Shows(reduced, eighthWidth - 1, eighthHeight - 1, c.corners[3]));
        DeleteObject(reduced);

        // The full-screen view: the upright picture at its size from the top
        // left, the rest in the background colour.
        const int width = swaps ? 32 : 48, height = swaps ? 48 : 32;
        // A 60 x 60 screen has room for both 48 x 32 and 32 x 48 and leaves background to the
        // right and below in either case.
        HBITMAP natural = DecodeNatural(wide, 60, 60, background);
        ASSERT_TRUE(natural);
        EXPECT_TRUE(Shows(natural, 3, 3, c.corners[0]));
        EXPECT_TRUE(Shows(natural, width - 4, 3, c.corners[1]));
        EXPECT_TRUE(Shows(natural, 3, height - 4, c.corners[2]));
        EXPECT_TRUE(Shows(natural, width - 4, height - 4, c.corners[3]));
        EXPECT_TRUE(Shows(natural, width + 2, 3, background));
        EXPECT_TRUE(Shows(natural, 3, height + 2, background));
        DeleteObject(natural);

        // A screen smaller than the picture shows its upright top left.
        HBITMAP cut = DecodeNatural(wide, 12, 12, background);
        ASSERT_TRUE(cut);
        EXPECT_TRUE(Shows(cut, 2, 2, c.corners[0]));
        EXPECT_TRUE(Shows(cut, 9, 9, c.corners[0]));
        DeleteObject(cut);
    }
}

// Windows reads WebP through its own codec where it has one; elsewhere the
// picture is one that cannot be read.
TEST_F(PictureDecodingTest, AWebpIsShownWhereWindowsHasItsCodec) {
    const std::string path = folder_ / "共有された.webp";
    testing::WriteFileBytes(path, testing::kQuartersWebp);
    HBITMAP stretched = DecodeStretched(Wide(path), 24, 16);
    // WIC is asked about this very file when the test runs, so no system version is assumed.
    // Without a codec both decoders must give null, and there is no bitmap to delete.
    if (!testing::SystemHasCodecFor(Wide(path))) {
        EXPECT_FALSE(stretched);
        EXPECT_FALSE(DecodeNatural(Wide(path), 60, 60, RGB(0, 0, 0)));
        return;
    }
    ASSERT_TRUE(stretched);
    // The area is half the picture's size, so the quarters meet at column 12 and row 8.
    EXPECT_TRUE(Shows(stretched, 2, 2, kRed));
    EXPECT_TRUE(Shows(stretched, 21, 13, kYellow));
    DeleteObject(stretched);
}

// The preview and the full-screen view never show a JPEG whose data is not
// whole, though WIC shows two spliced halves and calls them read: they say
// it is damaged, and a file that is no picture unreadable.
TEST_F(PictureDecodingTest, AJpegWhoseDataIsNotWholeIsRefusedAsDamaged) {
    const std::string whole = folder_ / "まるごと.jpg";
    ASSERT_TRUE(testing::WriteQuarters(Wide(whole)));
    const std::string jpeg = testing::ReadFileBytes(whole);
    // FF DA is the JPEG marker that starts a scan; the compressed picture data follows its short
    // header.
    const size_t scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    // Halfway from the scan marker to the end of the file, so the headers stay whole and the cut
    // falls after them. With the marker at 600 in a file of 1000 bytes it would be at 800.
    const size_t middle = scan + (jpeg.size() - scan) / 2;
    // The first file just stops, without an end marker. The second goes on after the cut with
    // bytes from near the start of the scan, so it still ends as a JPEG does. That substr throws
    // if fewer than 40 bytes follow the marker's position.
    const struct {
        const char* name;
        std::string bytes;
        FailureKind why;
    } cases[] = {
        {"途中まで.jpg", jpeg.substr(0, middle), FailureKind::Damaged},
        {"継ぎはぎ.jpg", jpeg.substr(0, middle) + jpeg.substr(scan + 40), FailureKind::Damaged},
        {"メモ.jpg", "not a picture", FailureKind::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = Wide(folder_ / c.name);
        testing::WriteFileBytes(folder_ / c.name, c.bytes);
        // Both start as Other, which no case expects, so a decoder that returns null without
        // giving its reason fails too.
        FailureKind stretched = FailureKind::Other, natural = FailureKind::Other;
        EXPECT_FALSE(DecodeStretched(path, 16, 8, &stretched));
        EXPECT_FALSE(DecodeNatural(path, 60, 30, RGB(0, 0, 0), &natural));
        EXPECT_EQ(stretched, c.why);
        EXPECT_EQ(natural, c.why);
    }
    // The counterpart to the refusals: the same picture undamaged is still shown at the same size.
    FailureKind why = FailureKind::Other;
    HBITMAP shown = DecodeStretched(Wide(whole), 16, 8, &why);
    EXPECT_TRUE(shown);
    DeleteObject(shown);
}

TEST_F(PictureDecodingTest, NoPictureAndAHeaderClaimingMorePixelsThanAnyCameraAreRefused) {
    const std::string text = folder_ / "メモ.jpg";
    testing::WriteFileBytes(text, "not a picture");
    // A BMP header claiming 30000 x 30000 pixels, without them.
    std::string header(54, '\0');
    // Writes the low `size` bytes of the value, lowest first, as BMP stores numbers: 30000 is
    // 0x7530 and becomes 30 75 00 00.
    auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    // The 54 bytes are a 14-byte file header and a 40-byte info header, with the pixels said to
    // start right after them. At 24 bits a row would take 90000 bytes and the picture 2.7 billion,
    // so the size has to be refused from the header.
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 30000, 4);
    put(22, 30000, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    const std::string huge = folder_ / "巨大.bmp";
    testing::WriteFileBytes(huge, header);
    for (const std::string& path : {text, huge}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DecodeStretched(Wide(path), 16, 8));
        EXPECT_FALSE(DecodeNatural(Wide(path), 60, 30, RGB(0, 0, 0)));
    }
}

// A decoded frame of 4000 x 3000 pixels that is green when decoded whole
// and, asked through the scaling interface, kTop over kBottom at the size
// asked for (where `scales`; otherwise it offers only its own size).
class StandInFrame final : public IWICBitmapFrameDecode, public platform::win32::WicScalingSource {
public:
    explicit StandInFrame(bool scales) : scales_(scales) {}
    // Set by the scaling CopyPixels alone. Still 0 after a decode means that the frame was read
    // whole.
    UINT askedWidth = 0, askedHeight = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        // The two bases have separate interface pointers, so the cast decides which one the caller
        // gets. IUnknown is answered through the frame base every time, as COM wants one identity
        // for an object. No reference is counted here.
        if (id == IID_IUnknown || id == IID_IWICBitmapSource || id == IID_IWICBitmapFrameDecode)
            *object = static_cast<IWICBitmapFrameDecode*>(this);
        else if (id == platform::win32::kWicScalingSource)
            *object = static_cast<platform::win32::WicScalingSource*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        return S_OK;
    }
    // Fixed counts: the frame lives on the test's stack and must not delete itself. Whoever takes
    // a pointer to it has to be done with it before the frame goes out of scope.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override {
        *width = kWidth;
        *height = kHeight;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
        *format = GUID_WICPixelFormat32bppBGR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
        *x = *y = 96;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size, BYTE* pixels) override {
        const WICRect all{0, 0, static_cast<INT>(kWidth), static_cast<INT>(kHeight)};
        // A null rectangle means the whole frame. The rectangle's origin can be ignored because
        // all pixels are the same green, the sign of a whole decode.
        if (!rect) rect = &all;
        return Fill(pixels, stride, size, rect->Width, rect->Height, [](UINT) { return RGB(0, 200, 0); });
    }
    HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader**) override {
        return WINCODEC_ERR_UNSUPPORTEDOPERATION;
    }
    HRESULT STDMETHODCALLTYPE GetColorContexts(UINT, IWICColorContext**, UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource**) override { return WINCODEC_ERR_CODECNOTHUMBNAIL; }

    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height, WICPixelFormatGUID* format,
                                         WICBitmapTransformOptions transform, UINT stride, UINT size,
                                         BYTE* pixels) override {
        if (rect || *format != GUID_WICPixelFormat32bppBGR || transform != WICBitmapTransformRotate0)
            return E_INVALIDARG;
        // Noted after the argument check, so a rejected request leaves the zeros. The size is not
        // compared with what GetClosestSize offered; the test does that by its expected numbers.
        askedWidth = width;
        askedHeight = height;
        return Fill(pixels, stride, size, width, height, [height](UINT y) { return y < height / 2 ? kTop : kBottom; });
    }
    HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) override {
        // JPEG's scales: a half, a quarter, an eighth, rounded up.
        for (UINT denominator : {8u, 4u, 2u, 1u}) {
            // Rounds up. The smallest scale is tried first: for 380 x 285 an eighth, 500 x 375,
            // covers both sides; for 600 x 400 it is too narrow and a quarter, 1000 x 750, is
            // taken; for 2100 x 1000 even a half is 2000 wide, which leaves the full size.
            const UINT scaledWidth = (kWidth + denominator - 1) / denominator;
            const UINT scaledHeight = (kHeight + denominator - 1) / denominator;
            if ((scaledWidth >= *width && scaledHeight >= *height && scales_) || denominator == 1) {
                *width = scaledWidth;
                *height = scaledHeight;
                return S_OK;
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) override {
        *format = GUID_WICPixelFormat32bppBGR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) override {
        *supported = transform == WICBitmapTransformRotate0;
        return S_OK;
    }

private:
    static constexpr UINT kWidth = 4000, kHeight = 3000;
    template <class Colour>
    static HRESULT Fill(BYTE* pixels, UINT stride, UINT size, UINT width, UINT height, Colour colour) {
        // The last row needs its pixels but not its padding. For 500 x 375 with a stride of 2000
        // that is 2000 * 374 + 2000 = 750000 bytes. A buffer that is too small is refused before
        // anything is written.
        if (size_t{stride} * (height - 1) + width * 4 > size) return E_INVALIDARG;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                BYTE* pixel = pixels + size_t{y} * stride + x * 4;
                const COLORREF c = colour(y);
                pixel[0] = GetBValue(c);
                pixel[1] = GetGValue(c);
                pixel[2] = GetRValue(c);
                pixel[3] = 0xFF;
            }
        return S_OK;
    }
    bool scales_;
};

TEST_F(PictureDecodingTest, ADecoderThatScalesIsAskedForTheSmallestSizeCoveringThePreview) {
    // The result is kept because CoUninitialize must be called just when this succeeded, which
    // includes S_FALSE for a thread already initialised the same way.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    struct Case {
        bool scales;
        int width, height;
        UINT askedWidth, askedHeight;  // 0: decoded whole
    };
    const Case cases[] = {
        {true, 380, 285, 500, 375},   // an eighth covers it
        {true, 600, 400, 1000, 750},  // a quarter
        {true, 2100, 1000, 0, 0},     // more than half: decoded whole
        {false, 380, 285, 0, 0},      // a decoder that cannot scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.scales ? "" : " (no scaling)"));
        // A new frame for each case, so the sizes noted by the case before cannot be taken for
        // this one's.
        StandInFrame frame(c.scales);
        HBITMAP shown = platform::win32::StretchFrame(&frame, c.width, c.height);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Size(shown).cx, c.width);
        EXPECT_EQ(Size(shown).cy, c.height);
        // Colour and size have to agree: red over blue proves that the scaled pixels were used,
        // green at both points that the whole frame was.
        const bool scaled = c.askedWidth != 0;
        EXPECT_EQ(frame.askedWidth, c.askedWidth);
        EXPECT_EQ(frame.askedHeight, c.askedHeight);
        EXPECT_TRUE(Shows(shown, c.width / 2, 2, scaled ? kTop : RGB(0, 200, 0)));
        EXPECT_TRUE(Shows(shown, c.width / 2, c.height - 3, scaled ? kBottom : RGB(0, 200, 0)));
        DeleteObject(shown);
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace
}  // namespace hinatamado
