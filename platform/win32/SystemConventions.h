#pragma once

namespace hinatamado::platform {
inline constexpr char kPathSeparator = '\\';
inline constexpr const char* kExecutableExtension = ".exe";
inline constexpr const char* kShortcutExtension = ".lnk";
inline constexpr const char* kNewLine = "\r\n";
// MAX_PATH: the ANSI shell functions write no longer path.
inline constexpr unsigned kPathBufferChars = 260;
// The pictures the wallpaper takes, by extension in any letter case.
inline constexpr const char* kPictureExtensions[] = {".bmp", ".jpg", ".jpeg", ".gif", ".png"};
}  // namespace hinatamado::platform
