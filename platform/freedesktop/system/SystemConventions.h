#pragma once
#include <string_view>

namespace hinatamado::platform {
inline constexpr char kPathSeparator = '/';
// Every character that ends a folder's name in a path: "\" is an ordinary
// character of a Linux file name.
inline constexpr const char* kPathSeparators = "/";
inline constexpr const char* kExecutableExtension = "";
// An autostart entry only runs when its name ends in ".desktop".
inline constexpr const char* kShortcutExtension = ".desktop";
inline constexpr const char* kNewLine = "\n";
// Room for any path the system can name (PATH_MAX).
inline constexpr unsigned kPathBufferChars = 4096;
// A path that names its file without a folder to start from.
constexpr bool IsFullPath(std::string_view path) { return !path.empty() && path.front() == '/'; }
// Linux programs open their first file dialog in the user's pictures folder
// rather than wherever the launcher happened to start them.
inline constexpr bool kFirstFileDialogInPictures = true;
// The pictures the wallpaper takes, by extension in any letter case: every
// desktop route gets them decoded or as a path its desktop can read.
inline constexpr const char* kPictureExtensions[] = {".bmp",  ".jpg",  ".jpeg", ".gif", ".png",
                                                     ".webp", ".heic", ".heif", ".avif"};
}  // namespace hinatamado::platform
