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
}  // namespace hinatamado::platform
