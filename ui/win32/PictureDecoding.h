#pragma once
#include <windows.h>

#include <string>

namespace hinatamado::win32view {

// GDI+ for the life of the object: it decodes bmp, gif, png and jpg
// (progressive too) on every Windows, and under Wine.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// The picture at `path` stretched to width x height, as a bitmap the caller
// deletes; nullptr when it cannot be read. Safe on any thread.
HBITMAP DecodeStretched(const std::wstring& path, int width, int height);

// The picture at its natural size over `background`, cut to width x height
// (the part a screen can show); nullptr when it cannot be read.
HBITMAP DecodeNatural(const std::wstring& path, int width, int height, COLORREF background);

}  // namespace hinatamado::win32view
