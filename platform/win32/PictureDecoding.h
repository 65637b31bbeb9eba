#pragma once
#include <windows.h>
#include <wincodec.h>

#include <string>

#include "platform/ExifOrientation.h"
#include "platform/JpegIntegrity.h"
#include "platform/Status.h"

namespace hinatamado::platform::win32 {

// GDI+ for the life of the object: it decodes bmp, gif, png and jpg
// (progressive too) on every Windows, and under Wine, where WIC cannot.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// The decoders below read the picture through WIC, which decodes a JPEG at
// the size shown where the system's decoder can scale in the DCT, and fall
// back to GDI+ for what WIC cannot read. A stretched JPEG that needs no more
// than an eighth of its sides is made of its DC terms (platform/JpegDcPicture.h)
// before WIC is asked, as Wine's WIC cannot scale. A picture whose header claims more
// pixels than any camera makes is refused before any pixel buffer exists.
// A picture whose Exif Orientation says to turn or mirror it comes upright.
// Safe on any thread (COM is initialised for the call where the thread has
// none); the bitmaps are 32-bit top-down sections the caller deletes.

// How the picture at `path` says it is to be turned (Upright when it cannot
// be read or says nothing).
ExifOrientation OrientationOf(const std::wstring& path);

// The sides of the picture at `path` as it is shown, after its Exif turn:
// WIC's size of its first frame, read from the header without decoding it;
// false where WIC has no decoder for it.
bool UprightSizeOf(const std::wstring& path, int& width, int& height);

// What the program's own reading of the scans of the JPEG at `path` says of
// its data (NotJudged for a file that is no JPEG): WIC and GDI+ show a JPEG
// whose data is cut or corrupt half grey and call it read, so their word
// does not tell a damaged one.
JpegIntegrity JpegDataOf(const std::wstring& path);

// The picture at `path`, upright, stretched to width x height; nullptr when it cannot
// be read, and then `why` (where given) says whether it is damaged (a JPEG
// whose data is not whole) or otherwise unreadable.
HBITMAP DecodeStretched(const std::wstring& path, int width, int height, FailureKind* why = nullptr);

// The upright picture at its natural size over `background`, cut to width x height
// (the part a screen can show); nullptr when it cannot be read, `why` as above.
HBITMAP DecodeNatural(const std::wstring& path, int width, int height, COLORREF background,
                      FailureKind* why = nullptr);

// The whole upright picture at its own size, for writing a copy of it;
// nullptr when it cannot be read. A JPEG's data is not checked here: the
// copy is made of a picture found whole before.
HBITMAP DecodeUprightWhole(const std::wstring& path);

// The first frame of a picture, from WIC's decoder or a stand-in for one,
// stretched to width x height as DecodeStretched does; nullptr when it
// cannot be read. COM must be initialised on the calling thread.
HBITMAP StretchFrame(IWICBitmapFrameDecode* frame, int width, int height);

// WIC's decoding at a smaller size than the picture's own, offered by a
// frame whose decoder can (the JPEG decoder scales in the DCT, decoding only
// a fraction of the pixels). The toolchain's wincodec.h does not declare it;
// the layout is WIC's own, since Windows XP SP2.
struct WicScalingSource : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                                 WICPixelFormatGUID* format, WICBitmapTransformOptions transform,
                                                 UINT stride, UINT size, BYTE* pixels) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) = 0;
};
inline constexpr GUID kWicScalingSource = {0x3b16811b, 0x6a43, 0x4ec9, {0xb7, 0x13, 0x3d, 0x5a, 0x0c, 0x13, 0xb9, 0x40}};

}  // namespace hinatamado::platform::win32
