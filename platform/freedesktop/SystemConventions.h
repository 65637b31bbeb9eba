#pragma once

namespace hinatamado::platform {
inline constexpr char kPathSeparator = '/';
inline constexpr const char* kExecutableExtension = "";
// An autostart entry only runs when its name ends in ".desktop".
inline constexpr const char* kShortcutExtension = ".desktop";
inline constexpr const char* kNewLine = "\n";
// Room for any path the system can name (PATH_MAX).
inline constexpr unsigned kPathBufferChars = 4096;
// The pictures the wallpaper takes, by extension in any letter case: every
// desktop route gets them decoded or as a path its desktop can read.
inline constexpr const char* kPictureExtensions[] = {".bmp",  ".jpg",  ".jpeg", ".gif", ".png",
                                                     ".webp", ".heic", ".heif", ".avif"};
}  // namespace hinatamado::platform
