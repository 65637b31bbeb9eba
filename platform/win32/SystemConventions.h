#pragma once

namespace hinatamado::platform {
inline constexpr char kPathSeparator = '\\';
inline constexpr const char* kExecutableExtension = ".exe";
inline constexpr const char* kShortcutExtension = ".lnk";
inline constexpr const char* kNewLine = "\r\n";
}  // namespace hinatamado::platform
