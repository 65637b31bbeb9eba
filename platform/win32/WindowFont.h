#pragma once
#include <windows.h>

#include <string>

namespace hinatamado::platform::win32 {

// The font of the windows and boxes at `dpi`: the system's message font (its size and
// weight always), with a face of its own glyphs for both the Japanese and
// the Latin text the windows show. A Western system's face has no Japanese,
// and a prefix made in Japanese and run in a Western code page maps its face
// to one without Latin letters; font linking does not fill every control's
// text, so such a face is replaced by the first Japanese interface face
// present that has both, and kept only when none has.
HFONT CreateWindowFont(int dpi);

// Whether the font has a glyph of its own for every character of `text`.
bool DrawsAll(HFONT font, const std::wstring& text);

// Samples of the two scripts the windows show.
inline constexpr wchar_t kJapaneseSample[] = L"ひなたまど壁紙設定ー（）";
inline constexpr wchar_t kLatinSample[] = L"AZaz09(&).";

}  // namespace hinatamado::win32view
