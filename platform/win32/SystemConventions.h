#pragma once
#include <string_view>

namespace hinatamado::platform {
inline constexpr char kPathSeparator = '\\';
// Every character that ends a folder's name in a path: Windows takes "/" as
// well as "\".
inline constexpr const char* kPathSeparators = "\\/";
inline constexpr const char* kExecutableExtension = ".exe";
inline constexpr const char* kShortcutExtension = ".lnk";
inline constexpr const char* kNewLine = "\r\n";
// MAX_PATH: the ANSI shell functions write no longer path.
inline constexpr unsigned kPathBufferChars = 260;
// A path that names its file without a folder to start from: on a drive
// (C:\a.jpg) or a share (\\server\a.jpg).
constexpr bool IsFullPath(std::string_view path) {
    auto separator = [](char c) { return std::string_view(kPathSeparators).find(c) != std::string_view::npos; };
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return (path.size() >= 3 && letter(path[0]) && path[1] == ':' && separator(path[2])) ||
           (path.size() >= 2 && separator(path[0]) && separator(path[1]));
}
// The file dialogs start in the process's current folder.
inline constexpr bool kFirstFileDialogInPictures = false;
// The pictures the wallpaper takes, by extension in any letter case; a WebP
// through a copy, where the system has its codec (Windows 10 1809 and later).
inline constexpr const char* kPictureExtensions[] = {".bmp", ".jpg", ".jpeg", ".gif", ".png", ".webp"};
}  // namespace hinatamado::platform
