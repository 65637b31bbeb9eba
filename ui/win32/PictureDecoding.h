#pragma once
#include <windows.h>

#include <string>

namespace hinatamado::win32view {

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
// back to GDI+ for what WIC cannot read. A picture whose header claims more
// pixels than any camera makes is refused before any pixel buffer exists.
// Safe on any thread (COM is initialised for the call where the thread has
// none); the bitmaps are 32-bit top-down sections the caller deletes.

// The picture at `path` stretched to width x height; nullptr when it cannot
// be read.
HBITMAP DecodeStretched(const std::wstring& path, int width, int height);

// The picture at its natural size over `background`, cut to width x height
// (the part a screen can show); nullptr when it cannot be read.
HBITMAP DecodeNatural(const std::wstring& path, int width, int height, COLORREF background);

}  // namespace hinatamado::win32view
