#include "platform/win32/PictureDecoding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win32/ComReference.h"

#include <objidl.h>
#include <gdiplus.h>

namespace hinatamado::platform::win32 {
namespace {

using namespace Gdiplus::DllExports;

// What a header may claim before any pixel buffer is made: more than any
// camera makes is a broken or hostile file.
constexpr uint64_t kMaxPixels = uint64_t{1} << 28;
constexpr UINT kMaxSide = 65535;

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

// The first frame of a picture through WIC.
class WicPicture {
public:
    explicit WicPicture(const std::wstring& path) {
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    factory_.OutVoid())))
            return;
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

Decoded WicStretched(const std::wstring& path, int width, int height, HBITMAP& bitmap) {
    WicPicture picture(path);
    if (!picture.Opened()) return Decoded::NotHere;
    return StretchWithWic(picture.Factory(), picture.Frame(), width, height, bitmap);
}

Decoded WicNatural(const std::wstring& path, int width, int height, COLORREF background, HBITMAP& bitmap) {
    WicPicture picture(path);
    if (!picture.Opened()) return Decoded::NotHere;
    if (!picture.SizeBelievable()) return Decoded::Refused;
    // One picture pixel to one screen pixel, from the top left corner: only
    // that part is asked of the decoder.
    const UINT shownWidth = std::min(static_cast<UINT>(width), picture.Width());
    const UINT shownHeight = std::min(static_cast<UINT>(height), picture.Height());
    std::vector<uint32_t> shown(size_t{shownWidth} * shownHeight);
    const WICRect part{0, 0, static_cast<INT>(shownWidth), static_cast<INT>(shownHeight)};
    if (!CopyOverBlack(picture.Factory(), picture.Frame(), &part, shownWidth, shownHeight, shown.data()))
        return Decoded::NotHere;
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

bool Draw(HDC dc, Gdiplus::GpImage* image, int width, int height, int sourceWidth, int sourceHeight,
          Gdiplus::InterpolationMode mode) {
    Gdiplus::GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok) return false;
    GdipSetInterpolationMode(graphics, mode);
    GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
    const Gdiplus::Status drawn = GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, 0, 0, sourceWidth,
                                                         sourceHeight, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    GdipDeleteGraphics(graphics);
    return drawn == Gdiplus::Ok;
}

}  // namespace

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiplusSession::~GdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

HBITMAP DecodeStretched(const std::wstring& path, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    {
        ComForThisThread com;
        HBITMAP bitmap = nullptr;
        const Decoded decoded = WicStretched(path, width, height, bitmap);
        if (decoded != Decoded::NotHere) return bitmap;
    }
    Picture picture(path);
    UINT naturalWidth = 0, naturalHeight = 0;
    if (!picture.Size(naturalWidth, naturalHeight) || !Believable(naturalWidth, naturalHeight)) return nullptr;
    Canvas canvas(width, height);
    if (!canvas.Valid()) return nullptr;
    if (!Draw(canvas.Dc(), picture.Get(), width, height, static_cast<int>(naturalWidth),
              static_cast<int>(naturalHeight), Gdiplus::InterpolationModeHighQualityBilinear))
        return nullptr;
    return canvas.Release();
}

HBITMAP StretchFrame(IWICBitmapFrameDecode* frame, int width, int height) {
    Reference<IWICImagingFactory> factory;
    HBITMAP bitmap = nullptr;
    if (width > 0 && height > 0 &&
        SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   factory.OutVoid())))
        StretchWithWic(factory.Get(), frame, width, height, bitmap);
    return bitmap;
}

HBITMAP DecodeNatural(const std::wstring& path, int width, int height, COLORREF background) {
    if (width <= 0 || height <= 0) return nullptr;
    {
        ComForThisThread com;
        HBITMAP bitmap = nullptr;
        const Decoded decoded = WicNatural(path, width, height, background, bitmap);
        if (decoded != Decoded::NotHere) return bitmap;
    }
    Picture picture(path);
    UINT naturalWidth = 0, naturalHeight = 0;
    if (!picture.Size(naturalWidth, naturalHeight) || !Believable(naturalWidth, naturalHeight)) return nullptr;
    Canvas canvas(width, height);
    if (!canvas.Valid()) return nullptr;
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(canvas.Dc(), &all, brush);
    DeleteObject(brush);
    // One picture pixel to one screen pixel, from the top left corner.
    const int shownWidth = std::min(width, static_cast<int>(naturalWidth));
    const int shownHeight = std::min(height, static_cast<int>(naturalHeight));
    if (!Draw(canvas.Dc(), picture.Get(), shownWidth, shownHeight, shownWidth, shownHeight,
              Gdiplus::InterpolationModeNearestNeighbor))
        return nullptr;
    return canvas.Release();
}

}  // namespace hinatamado::platform::win32
