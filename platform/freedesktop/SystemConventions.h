#pragma once

namespace hinatamado::platform {
inline constexpr char kPathSeparator = '/';
inline constexpr const char* kExecutableExtension = "";
// An autostart entry only runs when its name ends in ".desktop".
inline constexpr const char* kShortcutExtension = ".desktop";
inline constexpr const char* kNewLine = "\n";
}  // namespace hinatamado::platform
