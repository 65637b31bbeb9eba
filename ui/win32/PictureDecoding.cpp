/*
 * Decodes a picture file through GDI+ into a 32-bit bitmap of the size asked for, either stretched
 * to fill it or at natural size over a background colour. Both decoders open a Picture, check its
 * size, draw it on a Canvas and release the bitmap to the caller. If the opening, the canvas or
 * the drawing fails they return nullptr, and the destructors free what was made. A GdiplusSession
 * must be alive throughout, since GDI+ works only between startup and shutdown.
 */
#include "ui/win32/PictureDecoding.h"

#include <algorithm>

#include <objidl.h>
#include <gdiplus.h>

namespace hinatamado::win32view {
namespace {

using namespace Gdiplus::DllExports;

// A top-down 32-bit bitmap of the given size in a memory device context.
class Canvas {
public:
    Canvas(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down, with row 0 at the top.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        if (bitmap_ && dc_) old_ = SelectObject(dc_, bitmap_);
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap still selected into a
    // device context.
    ~Canvas() {
        if (dc_) {
            if (old_) SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bitmap_) DeleteObject(bitmap_);
    }
    bool Valid() const { return bitmap_ && dc_ && old_; }
    HDC Dc() const { return dc_; }
    // Passes ownership to the caller, deselected so that it can be used in another device context.
    // Needs a Valid canvas, which is not Valid afterwards; the cleared members keep the destructor
    // off the bitmap.
    HBITMAP Release() {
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
};

class Picture {
public:
    explicit Picture(const std::wstring& path) {
        if (GdipCreateBitmapFromFile(path.c_str(), &bitmap_) != Gdiplus::Ok) bitmap_ = nullptr;
    }
    ~Picture() {
        if (bitmap_) GdipDisposeImage(bitmap_);
    }
    Gdiplus::GpImage* Get() const { return bitmap_; }
    // Also false when the file did not open, so callers need no separate check.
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
    // Samples at pixel centres, so scaling does not shift the picture by half a pixel.
    GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
    const Gdiplus::Status drawn = GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, 0, 0, sourceWidth,
                                                         sourceHeight, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    GdipDeleteGraphics(graphics);
    return drawn == Gdiplus::Ok;
}

}  // namespace

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // A zero token marks a failed start, and the destructor then skips the shutdown.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiplusSession::~GdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

HBITMAP DecodeStretched(const std::wstring& path, int width, int height) {
    // Checked before Canvas negates the height, where a negative one would turn into a bottom-up
    // section.
    if (width <= 0 || height <= 0) return nullptr;
    Picture picture(path);
    UINT naturalWidth = 0, naturalHeight = 0;
    if (!picture.Size(naturalWidth, naturalHeight)) return nullptr;
    Canvas canvas(width, height);
    if (!canvas.Valid()) return nullptr;
    // Proportions are not kept: 400 x 300 into 100 x 100 shrinks to a quarter across and a third
    // down.
    if (!Draw(canvas.Dc(), picture.Get(), width, height, static_cast<int>(naturalWidth),
              static_cast<int>(naturalHeight), Gdiplus::InterpolationModeHighQualityBilinear))
        return nullptr;
    return canvas.Release();
}

HBITMAP DecodeNatural(const std::wstring& path, int width, int height, COLORREF background) {
    Picture picture(path);
    UINT naturalWidth = 0, naturalHeight = 0;
    if (!picture.Size(naturalWidth, naturalHeight) || width <= 0 || height <= 0) return nullptr;
    Canvas canvas(width, height);
    if (!canvas.Valid()) return nullptr;
    // The colour stays visible beside a smaller picture and through transparent pixels.
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(canvas.Dc(), &all, brush);
    DeleteObject(brush);
    // One picture pixel to one screen pixel, from the top left corner.
    const int shownWidth = std::min(width, static_cast<int>(naturalWidth));
    // Each side is cut separately: 800 x 600 into 640 x 700 draws 640 x 600 and leaves the bottom
    // 100 rows as background.
    const int shownHeight = std::min(height, static_cast<int>(naturalHeight));
    if (!Draw(canvas.Dc(), picture.Get(), shownWidth, shownHeight, shownWidth, shownHeight,
              Gdiplus::InterpolationModeNearestNeighbor))
        return nullptr;
    return canvas.Release();
}

}  // namespace hinatamado::win32view
