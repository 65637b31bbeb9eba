#pragma once
// Phone photos as the Windows tests need them, made byte by byte: a JPEG in
// four coloured quarters and an Exif Orientation spliced into it.
#include <cstdint>
#include <string>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <wincodec.h>

namespace hinatamado::testing {

inline constexpr CLSID kJpegEncoder = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// A phone photo as stored, 48 x 32 in four coloured quarters (the quarters'
// edges away from the JPEG's blocks), with an Exif Orientation spliced in as
// an APP1 segment after the start marker, its TIFF block little-endian.
inline constexpr COLORREF kRed = RGB(220, 30, 30), kGreen = RGB(30, 200, 40), kBlue = RGB(30, 40, 220),
                          kYellow = RGB(230, 220, 30);

inline std::string Little16(unsigned v) { return {char(v & 0xff), char(v >> 8)}; }
inline std::string Little32(uint32_t v) { return Little16(v & 0xffff) + Little16(v >> 16); }

inline std::string WithOrientation(const std::string& jpeg, unsigned orientation) {
    const std::string tiff = "II" + Little16(42) + Little32(8) + Little16(1) + Little16(0x0112) + Little16(3) +
                             Little32(1) + Little16(orientation) + Little16(0) + Little32(0);
    const std::string segment = std::string("Exif", 4) + std::string(2, '\0') + tiff;
    const unsigned length = static_cast<unsigned>(segment.size() + 2);
    return jpeg.substr(0, 2) + "\xff\xe1" + char(length >> 8) + char(length & 0xff) + segment + jpeg.substr(2);
}

inline bool WriteQuarters(const std::wstring& path) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    using namespace Gdiplus::DllExports;
    if (GdipCreateBitmapFromScan0(48, 32, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Gdiplus::Ok) return false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const COLORREF colour = y < 16 ? (x < 24 ? kRed : kGreen) : (x < 24 ? kBlue : kYellow);
            GdipBitmapSetPixel(bitmap, x, y,
                               0xFF000000 | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
        }
    const bool saved = GdipSaveImageToFile(bitmap, path.c_str(), &kJpegEncoder, nullptr) == Gdiplus::Ok;
    GdipDisposeImage(bitmap);
    return saved;
}

// The same four quarters as a lossless WebP (libwebp's own encoding).
inline const std::string kQuartersWebp(
    "\x52\x49\x46\x46\x46\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x4c"
    "\x3a\x00\x00\x00\x2f\x2f\xc0\x07\x00\x1f\x20\x24\x20\xba\x59\x96"
    "\x1a\x66\x98\x90\x80\xb0\xcd\xff\x1d\x26\xc8\x02\x01\x42\x89\x22"
    "\xcd\xda\xe6\x3f\xce\x0e\x5c\x04\x6a\xda\x36\x82\x4a\xb2\x24\x8f"
    "\xe4\x9b\xb9\x73\x44\xff\x27\xc0\xd8\x98\x59\xa1\x30\x33",
    78);

// Whether the system has a WIC codec that opens the picture (Windows 10 1809
// and later has one for WebP; Wine 8 has none).
inline bool SystemHasCodecFor(const std::wstring& path) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory)))) {
        factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                           &decoder);
        factory->Release();
    }
    const bool opened = decoder != nullptr;
    if (decoder) decoder->Release();
    if (SUCCEEDED(com)) CoUninitialize();
    return opened;
}

}  // namespace hinatamado::testing
