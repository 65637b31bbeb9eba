#include "platform/win32/PictureDecoding.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/JpegDcPicture.h"
#include "platform/JpegIntegrity.h"
#include "platform/PictureLimits.h"
#include "platform/win32/ComReference.h"

#include <objidl.h>
#include <gdiplus.h>

namespace hinatamado::platform::win32 {
namespace {

using namespace Gdiplus::DllExports;

constexpr uint64_t kMaxPixels = kMaxPicturePixels;
constexpr UINT kMaxSide = kMaxPictureSide;

// A JPEG longer than this is left to WIC rather than read whole into memory.
constexpr LONGLONG kMaxJpegFileBytes = LONGLONG{256} << 20;

bool Believable(UINT width, UINT height) {
    return width <= kMaxSide && height <= kMaxSide && uint64_t{width} * height <= kMaxPixels;
}

template <class Interface>
using Reference = ComReference<Interface>;

// COM on the calling thread for as long as the object lives, unless the
// thread already has it (then in whatever apartment it chose).
class ComForThisThread {
public:
    ComForThisThread() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComForThisThread() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComForThisThread(const ComForThisThread&) = delete;
    ComForThisThread& operator=(const ComForThisThread&) = delete;

private:
    HRESULT result_;
};

// A top-down 32-bit bitmap of the given size in a memory device context.
class Canvas {
public:
    Canvas(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        if (bitmap_ && dc_) old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        if (dc_) {
            if (old_) SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bitmap_) DeleteObject(bitmap_);
    }
    bool Valid() const { return bitmap_ && dc_ && old_ && bits_; }
    HDC Dc() const { return dc_; }
    // The pixels, 0x00RRGGBB, rows of the canvas's width without gaps.
    uint32_t* Pixels() const { return static_cast<uint32_t*>(bits_); }
    HBITMAP Release() {
        // GDI may still be writing to the section from the memory context.
        GdiFlush();
        SelectObject(dc_, old_);
        old_ = nullptr;
        HBITMAP bitmap = bitmap_;
        bitmap_ = nullptr;
        return bitmap;
    }

private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// Where pixel (x, y) of the upright picture lies in the stored one, which is
// `width` x `height` as stored.
POINT StoredPlace(ExifOrientation orientation, UINT width, UINT height, UINT x, UINT y) {
    const bool swaps = SwapsSides(orientation);
    const PixelPlace p = UprightPlace(Inverse(orientation), static_cast<int>(swaps ? height : width),
                                      static_cast<int>(swaps ? width : height), static_cast<int>(x),
                                      static_cast<int>(y));
    return {p.x, p.y};
}

// The part of the stored picture that lands in the upright picture's top
// left `width` x `height`.
WICRect StoredPart(ExifOrientation orientation, UINT storedWidth, UINT storedHeight, UINT width, UINT height) {
    const POINT a = StoredPlace(orientation, storedWidth, storedHeight, 0, 0);
    const POINT b = StoredPlace(orientation, storedWidth, storedHeight, width - 1, height - 1);
    const LONG left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(std::max(a.x, b.x) - left + 1),
            static_cast<INT>(std::max(a.y, b.y) - top + 1)};
}

// The upright `width` x `height` from `part` of a stored picture of
// storedWidth x storedHeight, its pixels `from` (rows of the part's width),
// into `to` (rows of `stride` pixels).
void TurnUpright(ExifOrientation orientation, UINT storedWidth, UINT storedHeight, const WICRect& part,
                 const uint32_t* from, UINT width, UINT height, uint32_t* to, UINT stride) {
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const POINT p = StoredPlace(orientation, storedWidth, storedHeight, x, y);
            to[size_t{y} * stride + x] = from[size_t(p.y - part.Y) * static_cast<UINT>(part.Width) + (p.x - part.X)];
        }
}

// The size to decode the stored picture at so that it comes out
// width x height upright.
SIZE StoredSize(ExifOrientation orientation, int width, int height) {
    return SwapsSides(orientation) ? SIZE{height, width} : SIZE{width, height};
}

// A stretched stored picture, turned upright into a new bitmap; the stored
// one is deleted.
HBITMAP Turned(ExifOrientation orientation, HBITMAP stored, int width, int height) {
    if (!stored || orientation == ExifOrientation::Upright) return stored;
    DIBSECTION section{};
    HBITMAP turned = nullptr;
    Canvas canvas(width, height);
    if (GetObjectW(stored, sizeof section, &section) == sizeof section && canvas.Valid()) {
        const UINT storedWidth = static_cast<UINT>(section.dsBm.bmWidth),
                   storedHeight = static_cast<UINT>(section.dsBm.bmHeight);
        const WICRect all{0, 0, static_cast<INT>(storedWidth), static_cast<INT>(storedHeight)};
        TurnUpright(orientation, storedWidth, storedHeight, all, static_cast<const uint32_t*>(section.dsBm.bmBits),
                    static_cast<UINT>(width), static_cast<UINT>(height), canvas.Pixels(), static_cast<UINT>(width));
        turned = canvas.Release();
    }
    DeleteObject(stored);
    return turned;
}

Reference<IWICImagingFactory> WicFactory() {
    Reference<IWICImagingFactory> factory;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     factory.OutVoid());
    return factory;
}

// Up to `count` bytes of `file` at `offset`; how many it read.
size_t ReadAt(HANDLE file, uint64_t offset, uint8_t* into, size_t count) {
    size_t done = 0;
    while (done < count) {
        const uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - done, DWORD{1} << 20));
        if (!ReadFile(file, into + done, wanted, &got, &where) || got == 0) break;
        done += got;
    }
    return done;
}

class OpenFile {
public:
    explicit OpenFile(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenFile() {
        if (Opened()) CloseHandle(handle_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool Opened() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The whole of the file at `path` when it is a JPEG of at most
// kMaxJpegFileBytes; false otherwise.
bool ReadJpegWhole(const std::wstring& path, std::vector<uint8_t>& bytes) {
    OpenFile file(path);
    LARGE_INTEGER size{};
    uint8_t head[3] = {};
    if (!file.Opened() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxJpegFileBytes ||
        ReadAt(file.Get(), 0, head, 3) != 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    return ReadAt(file.Get(), 0, bytes.data(), bytes.size()) == bytes.size();
}

// The first frame of a picture through WIC.
class WicPicture {
public:
    explicit WicPicture(const std::wstring& path) : factory_(WicFactory()) {
        if (!factory_) return;
        Reference<IWICBitmapDecoder> decoder;
        if (FAILED(factory_->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                       WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
            FAILED(decoder->GetFrame(0, frame_.Out())) || FAILED(frame_->GetSize(&width_, &height_)))
            width_ = height_ = 0;
    }
    // Whether WIC has a decoder for the picture and read its size.
    bool Opened() const { return frame_ && width_ > 0 && height_ > 0; }
    bool SizeBelievable() const { return Believable(width_, height_); }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    IWICImagingFactory* Factory() const { return factory_.Get(); }
    IWICBitmapFrameDecode* Frame() const { return frame_.Get(); }

private:
    Reference<IWICImagingFactory> factory_;
    Reference<IWICBitmapFrameDecode> frame_;
    UINT width_ = 0, height_ = 0;
};

UINT BytesPerPixel(const WICPixelFormatGUID& format) {
    if (format == GUID_WICPixelFormat32bppBGR || format == GUID_WICPixelFormat32bppBGRA ||
        format == GUID_WICPixelFormat32bppPBGRA)
        return 4;
    if (format == GUID_WICPixelFormat24bppBGR) return 3;
    if (format == GUID_WICPixelFormat8bppGray) return 1;
    return 0;
}

// The frame decoded by its decoder at the smallest size it can give that
// still covers width x height, as a bitmap in memory; false when the decoder
// cannot scale (then the whole picture is decoded after all).
bool DecodeAtScale(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, UINT naturalWidth, UINT naturalHeight,
                   UINT width, UINT height, Reference<IWICBitmap>& decoded) {
    Reference<WicScalingSource> scaling;
    if (FAILED(frame->QueryInterface(kWicScalingSource, scaling.OutVoid()))) return false;
    // JPEG scales by 1/2, 1/4 and 1/8; the smallest that still covers the
    // target is asked for, and taken only if the decoder gives exactly it.
    for (UINT denominator : {8u, 4u, 2u}) {
        UINT scaledWidth = (naturalWidth + denominator - 1) / denominator;
        UINT scaledHeight = (naturalHeight + denominator - 1) / denominator;
        if (scaledWidth < width || scaledHeight < height) continue;
        const UINT wantedWidth = scaledWidth, wantedHeight = scaledHeight;
        if (FAILED(scaling->GetClosestSize(&scaledWidth, &scaledHeight)) || scaledWidth != wantedWidth ||
            scaledHeight != wantedHeight)
            continue;
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
        if (FAILED(scaling->GetClosestPixelFormat(&format))) return false;
        const UINT bytes = BytesPerPixel(format);
        if (bytes == 0) return false;
        const UINT stride = (scaledWidth * bytes + 3) & ~3u;
        std::vector<BYTE> pixels(size_t{stride} * scaledHeight);
        if (FAILED(scaling->CopyPixels(nullptr, scaledWidth, scaledHeight, &format, WICBitmapTransformRotate0, stride,
                                       static_cast<UINT>(pixels.size()), pixels.data())))
            return false;
        return SUCCEEDED(factory->CreateBitmapFromMemory(scaledWidth, scaledHeight, format, stride,
                                                         static_cast<UINT>(pixels.size()), pixels.data(),
                                                         decoded.Out()));
    }
    return false;
}

// Premultiplied 32-bit pixels of `source`, over black where it is clear.
bool CopyOverBlack(IWICImagingFactory* factory, IWICBitmapSource* source, const WICRect* part, UINT width,
                   UINT height, uint32_t* pixels) {
    Reference<IWICFormatConverter> converter;
    return SUCCEEDED(factory->CreateFormatConverter(converter.Out())) &&
           SUCCEEDED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                           0, WICBitmapPaletteTypeCustom)) &&
           SUCCEEDED(converter->CopyPixels(part, width * 4, width * height * 4, reinterpret_cast<BYTE*>(pixels)));
}

enum class Decoded { Done, Refused, NotHere };

// `source` stretched to width x height over black, into a new bitmap.
Decoded StretchSource(IWICImagingFactory* factory, IWICBitmapSource* source, int width, int height,
                      HBITMAP& bitmap) {
    const UINT shownWidth = static_cast<UINT>(width), shownHeight = static_cast<UINT>(height);
    Reference<IWICBitmapScaler> scaler;
    if (FAILED(factory->CreateBitmapScaler(scaler.Out())) ||
        FAILED(scaler->Initialize(source, shownWidth, shownHeight, WICBitmapInterpolationModeFant)))
        return Decoded::NotHere;
    Canvas canvas(width, height);
    if (!canvas.Valid()) return Decoded::Refused;
    if (!CopyOverBlack(factory, scaler.Get(), nullptr, shownWidth, shownHeight, canvas.Pixels()))
        return Decoded::NotHere;
    bitmap = canvas.Release();
    return Decoded::Done;
}

Decoded StretchWithWic(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, int width, int height,
                       HBITMAP& bitmap) {
    UINT naturalWidth = 0, naturalHeight = 0;
    if (FAILED(frame->GetSize(&naturalWidth, &naturalHeight)) || naturalWidth == 0 || naturalHeight == 0)
        return Decoded::NotHere;
    if (!Believable(naturalWidth, naturalHeight)) return Decoded::Refused;
    const UINT shownWidth = static_cast<UINT>(width), shownHeight = static_cast<UINT>(height);
    Reference<IWICBitmap> scaled;
    IWICBitmapSource* source = frame;
    if (DecodeAtScale(factory, frame, naturalWidth, naturalHeight, shownWidth, shownHeight, scaled))
        source = scaled.Get();
    return StretchSource(factory, source, width, height, bitmap);
}

// A JPEG (its bytes) whose eighth covers width x height, from its DC terms alone: Wine's
// WIC decodes the whole picture before it can be scaled, which for a photo
// is most of a preview's time.
Decoded DcStretched(std::vector<uint8_t> bytes, int width, int height, HBITMAP& bitmap) {
    const JpegDcPicture picture = DecodeJpegDc(bytes.data(), bytes.size(), width, height);
    if (picture.outcome == JpegDcPicture::Outcome::Failed && picture.failure == FailureKind::TooLarge)
        return Decoded::Refused;
    // A stream this decoder finds broken is WIC's to judge too: it may show
    // what it can of it, as it did before.
    if (picture.outcome != JpegDcPicture::Outcome::Reduced) return Decoded::NotHere;
    bytes = {};
    const Reference<IWICImagingFactory> factory = WicFactory();
    Reference<IWICBitmap> reduced;
    const UINT stride = static_cast<UINT>(picture.width) * 4;
    if (!factory ||
        FAILED(factory->CreateBitmapFromMemory(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height),
                                               GUID_WICPixelFormat32bppBGR, stride,
                                               stride * static_cast<UINT>(picture.height),
                                               reinterpret_cast<BYTE*>(const_cast<uint32_t*>(picture.pixels.data())),
                                               reduced.Out())))
        return Decoded::NotHere;
    return StretchSource(factory.Get(), reduced.Get(), width, height, bitmap);
}

Decoded WicStretched(const std::wstring& path, int width, int height, HBITMAP& bitmap) {
    WicPicture picture(path);
    if (!picture.Opened()) return Decoded::NotHere;
    return StretchWithWic(picture.Factory(), picture.Frame(), width, height, bitmap);
}

Decoded WicNatural(const std::wstring& path, ExifOrientation orientation, int width, int height,
                   COLORREF background, HBITMAP& bitmap) {
    WicPicture picture(path);
    if (!picture.Opened()) return Decoded::NotHere;
    if (!picture.SizeBelievable()) return Decoded::Refused;
    // One picture pixel to one screen pixel, from the upright picture's top
    // left corner: only the part of the stored picture that lands there is
    // asked of the decoder.
    const SIZE upright = StoredSize(orientation, static_cast<int>(picture.Width()), static_cast<int>(picture.Height()));
    const UINT shownWidth = std::min(static_cast<UINT>(width), static_cast<UINT>(upright.cx));
    const UINT shownHeight = std::min(static_cast<UINT>(height), static_cast<UINT>(upright.cy));
    std::vector<uint32_t> shown(size_t{shownWidth} * shownHeight);
    const WICRect part = StoredPart(orientation, picture.Width(), picture.Height(), shownWidth, shownHeight);
    if (orientation == ExifOrientation::Upright) {
        if (!CopyOverBlack(picture.Factory(), picture.Frame(), &part, shownWidth, shownHeight, shown.data()))
            return Decoded::NotHere;
    } else {
        std::vector<uint32_t> stored(shown.size());
        if (!CopyOverBlack(picture.Factory(), picture.Frame(), &part, static_cast<UINT>(part.Width),
                           static_cast<UINT>(part.Height), stored.data()))
            return Decoded::NotHere;
        TurnUpright(orientation, picture.Width(), picture.Height(), part, stored.data(), shownWidth, shownHeight,
                    shown.data(), shownWidth);
    }
    Canvas canvas(width, height);
    if (!canvas.Valid()) return Decoded::Refused;
    const uint32_t red = GetRValue(background), green = GetGValue(background), blue = GetBValue(background);
    const uint32_t fill = (red << 16) | (green << 8) | blue;
    uint32_t* out = canvas.Pixels();
    std::fill(out, out + size_t(width) * height, fill);
    for (UINT y = 0; y < shownHeight; ++y) {
        const uint32_t* from = &shown[size_t{y} * shownWidth];
        uint32_t* to = out + size_t{y} * width;
        for (UINT x = 0; x < shownWidth; ++x) {
            const uint32_t pixel = from[x], alpha = pixel >> 24;
            if (alpha == 255) {
                to[x] = pixel & 0xFFFFFF;
                continue;
            }
            // Premultiplied over the background colour.
            const uint32_t clear = 255 - alpha;
            const uint32_t r = ((pixel >> 16) & 0xFF) + (red * clear + 127) / 255;
            const uint32_t g = ((pixel >> 8) & 0xFF) + (green * clear + 127) / 255;
            const uint32_t b = (pixel & 0xFF) + (blue * clear + 127) / 255;
            to[x] = (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
        }
    }
    bitmap = canvas.Release();
    return Decoded::Done;
}

// GDI+ for what WIC cannot read: it decodes the whole picture.
class Picture {
public:
    explicit Picture(const std::wstring& path) {
        if (GdipCreateBitmapFromFile(path.c_str(), &bitmap_) != Gdiplus::Ok) bitmap_ = nullptr;
    }
    ~Picture() {
        if (bitmap_) GdipDisposeImage(bitmap_);
    }
    Gdiplus::GpImage* Get() const { return bitmap_; }
    bool Size(UINT& width, UINT& height) const {
        return bitmap_ && GdipGetImageWidth(bitmap_, &width) == Gdiplus::Ok &&
               GdipGetImageHeight(bitmap_, &height) == Gdiplus::Ok && width > 0 && height > 0;
    }

private:
    Gdiplus::GpBitmap* bitmap_ = nullptr;
};

bool Draw(HDC dc, Gdiplus::GpImage* image, int width, int height, int sourceX, int sourceY, int sourceWidth,
          int sourceHeight, Gdiplus::InterpolationMode mode) {
    Gdiplus::GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok) return false;
    GdipSetInterpolationMode(graphics, mode);
    GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
    const Gdiplus::Status drawn =
        GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                               Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    GdipDeleteGraphics(graphics);
    return drawn == Gdiplus::Ok;
}

// The upright picture at its natural size, as the decoders read it.
HBITMAP DecodeNaturalAsRead(const std::wstring& path, int width, int height, COLORREF background) {
    if (width <= 0 || height <= 0) return nullptr;
    const ExifOrientation orientation = OrientationOf(path);
    {
        ComForThisThread com;
        HBITMAP bitmap = nullptr;
        const Decoded decoded = WicNatural(path, orientation, width, height, background, bitmap);
        if (decoded != Decoded::NotHere) return bitmap;
    }
    Picture picture(path);
    UINT naturalWidth = 0, naturalHeight = 0;
    if (!picture.Size(naturalWidth, naturalHeight) || !Believable(naturalWidth, naturalHeight)) return nullptr;
    // One picture pixel to one screen pixel, from the upright picture's top
    // left corner: the stored part that lands there is drawn as stored, over
    // the background, then turned into place.
    const SIZE upright = StoredSize(orientation, static_cast<int>(naturalWidth), static_cast<int>(naturalHeight));
    const int shownWidth = std::min(width, static_cast<int>(upright.cx));
    const int shownHeight = std::min(height, static_cast<int>(upright.cy));
    const WICRect part = StoredPart(orientation, naturalWidth, naturalHeight, static_cast<UINT>(shownWidth),
                                    static_cast<UINT>(shownHeight));
    auto fill = [background](const Canvas& canvas, int w, int h) {
        HBRUSH brush = CreateSolidBrush(background);
        RECT all{0, 0, w, h};
        FillRect(canvas.Dc(), &all, brush);
        DeleteObject(brush);
    };
    Canvas canvas(width, height);
    if (!canvas.Valid()) return nullptr;
    fill(canvas, width, height);
    if (orientation == ExifOrientation::Upright) {
        if (!Draw(canvas.Dc(), picture.Get(), shownWidth, shownHeight, 0, 0, shownWidth, shownHeight,
                  Gdiplus::InterpolationModeNearestNeighbor))
            return nullptr;
        return canvas.Release();
    }
    Canvas stored(part.Width, part.Height);
    if (!stored.Valid()) return nullptr;
    fill(stored, part.Width, part.Height);
    if (!Draw(stored.Dc(), picture.Get(), part.Width, part.Height, part.X, part.Y, part.Width, part.Height,
              Gdiplus::InterpolationModeNearestNeighbor))
        return nullptr;
    GdiFlush();
    TurnUpright(orientation, naturalWidth, naturalHeight, part, stored.Pixels(), static_cast<UINT>(shownWidth),
                static_cast<UINT>(shownHeight), canvas.Pixels(), static_cast<UINT>(width));
    return canvas.Release();
}

}  // namespace

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiplusSession::~GdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

ExifOrientation OrientationOf(const std::wstring& path) {
    OpenFile file(path);
    if (!file.Opened()) return ExifOrientation::Upright;
    return OrientationOfPictureFile(
        [&file](uint64_t offset, uint8_t* into, size_t count) { return ReadAt(file.Get(), offset, into, count); });
}

bool UprightSizeOf(const std::wstring& path, int& width, int& height) {
    UINT w = 0, h = 0;
    {
        ComForThisThread com;
        WicPicture picture(path);
        if (!picture.Opened() || !picture.SizeBelievable()) return false;
        w = picture.Width(), h = picture.Height();
    }
    const bool swaps = SwapsSides(OrientationOf(path));
    width = static_cast<int>(swaps ? h : w);
    height = static_cast<int>(swaps ? w : h);
    return true;
}

JpegIntegrity JpegDataOf(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    if (!ReadJpegWhole(path, bytes)) return JpegIntegrity::NotJudged;
    return CheckJpegIntegrity(bytes.data(), bytes.size());
}

HBITMAP DecodeStretched(const std::wstring& path, int width, int height, FailureKind* why) {
    if (why) *why = FailureKind::Unreadable;
    if (width <= 0 || height <= 0) return nullptr;
    // A JPEG is read once, for the check of its data and its DC terms.
    std::vector<uint8_t> jpeg;
    const bool isJpeg = ReadJpegWhole(path, jpeg);
    if (isJpeg && CheckJpegIntegrity(jpeg.data(), jpeg.size()) == JpegIntegrity::Damaged) {
        if (why) *why = FailureKind::Damaged;
        return nullptr;
    }
    // A turned picture is decoded as stored at the turned size, then turned.
    const ExifOrientation orientation = OrientationOf(path);
    const SIZE stored = StoredSize(orientation, width, height);
    {
        ComForThisThread com;
        HBITMAP bitmap = nullptr;
        Decoded decoded = isJpeg ? DcStretched(std::move(jpeg), stored.cx, stored.cy, bitmap) : Decoded::NotHere;
        if (decoded == Decoded::NotHere) decoded = WicStretched(path, stored.cx, stored.cy, bitmap);
        if (decoded != Decoded::NotHere) return Turned(orientation, bitmap, width, height);
    }
    Picture picture(path);
    UINT naturalWidth = 0, naturalHeight = 0;
    if (!picture.Size(naturalWidth, naturalHeight) || !Believable(naturalWidth, naturalHeight)) return nullptr;
    Canvas canvas(stored.cx, stored.cy);
    if (!canvas.Valid()) return nullptr;
    if (!Draw(canvas.Dc(), picture.Get(), stored.cx, stored.cy, 0, 0, static_cast<int>(naturalWidth),
              static_cast<int>(naturalHeight), Gdiplus::InterpolationModeHighQualityBilinear))
        return nullptr;
    return Turned(orientation, canvas.Release(), width, height);
}

HBITMAP DecodeUprightWhole(const std::wstring& path) {
    UINT width = 0, height = 0;
    {
        ComForThisThread com;
        WicPicture picture(path);
        if (picture.Opened()) width = picture.Width(), height = picture.Height();
    }
    if (width == 0 && !Picture(path).Size(width, height)) return nullptr;
    if (!Believable(width, height)) return nullptr;
    const SIZE upright = StoredSize(OrientationOf(path), static_cast<int>(width), static_cast<int>(height));
    return DecodeNaturalAsRead(path, upright.cx, upright.cy, RGB(0, 0, 0));
}

HBITMAP StretchFrame(IWICBitmapFrameDecode* frame, int width, int height) {
    HBITMAP bitmap = nullptr;
    if (width <= 0 || height <= 0) return nullptr;
    if (const Reference<IWICImagingFactory> factory = WicFactory())
        StretchWithWic(factory.Get(), frame, width, height, bitmap);
    return bitmap;
}

HBITMAP DecodeNatural(const std::wstring& path, int width, int height, COLORREF background, FailureKind* why) {
    if (why) *why = FailureKind::Unreadable;
    if (width <= 0 || height <= 0) return nullptr;
    if (JpegDataOf(path) == JpegIntegrity::Damaged) {
        if (why) *why = FailureKind::Damaged;
        return nullptr;
    }
    return DecodeNaturalAsRead(path, width, height, background);
}

}  // namespace hinatamado::platform::win32
