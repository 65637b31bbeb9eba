/*
 * Picks a font by testing real glyph coverage rather than trusting face names. The system's
 * message font at the given DPI is tried first, then copies of it under each listed face, once per
 * character set, until one covers both script samples. The caller owns the result and frees it
 * with DeleteObject.
 */
#include "platform/win32/WindowFont.h"

#include <cwchar>
#include <vector>

namespace hinatamado::platform::win32 {
namespace {

// Japanese Windows' interface faces, newest first, then the one Wine finds
// with fonts-noto-cjk.
constexpr const wchar_t* kFaces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"Noto Sans CJK JP"};

LOGFONTW MessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The fallback call knows nothing of `dpi`: its metrics follow the system DPI.
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics.lfMessageFont;
}

bool DrawsBoth(HFONT font) { return DrawsAll(font, kJapaneseSample) && DrawsAll(font, kLatinSample); }

}  // namespace

bool DrawsAll(HFONT font, const std::wstring& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    // A failed call returns GDI_ERROR, which the comparison with the text's length also turns into
    // false.
    const bool found = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                        GGI_MARK_NONEXISTING_GLYPHS) == text.size();
    // The caller's font must leave the DC first, since a font still selected cannot be deleted
    // properly.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!found) return false;
    for (WORD glyph : glyphs)
        if (glyph == 0xFFFF) return false;
    return true;
}

HFONT CreateWindowFont(int dpi) {
    const LOGFONTW message = MessageFont(dpi);
    HFONT font = CreateFontIndirectW(&message);
    if (font && DrawsBoth(font)) return font;
    // A face that is not there is matched to another, by the character set
    // asked for: any first, then the Japanese one.
    for (BYTE charset : {BYTE(DEFAULT_CHARSET), BYTE(SHIFTJIS_CHARSET)})
        for (const wchar_t* face : kFaces) {
            // Height and weight carry over from the message font; only face and character set
            // change.
            LOGFONTW wanted = message;
            wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
            wanted.lfFaceName[LF_FACESIZE - 1] = L'\0';
            wanted.lfCharSet = charset;
            HFONT candidate = CreateFontIndirectW(&wanted);
            if (candidate && DrawsBoth(candidate)) {
                // Freed only now, because until a candidate passes it is the fallback result.
                if (font) DeleteObject(font);
                return candidate;
            }
            if (candidate) DeleteObject(candidate);
        }
    // Null if the message font could not be created either.
    return font;
}

}  // namespace hinatamado::platform::win32
