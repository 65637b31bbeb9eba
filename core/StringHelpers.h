#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hinatamado {

// `s` ending in the system's path separator ("\" on Windows, "/" on Linux).
std::string AddBackslash(const std::string& s);
// The part of `s` before its first NUL.
std::string TrimNull(const std::string& s);
// The part of `path` after its last path separator of the system (on
// Windows "\" or "/", on Linux "/" only).
std::string FileNamePart(const std::string& path);

// Every piece between separators, empty ones included; "" gives no pieces.
std::vector<std::string> SplitAll(std::string_view text, std::string_view separator);
std::string JoinAll(const std::vector<std::string>& parts, std::string_view separator);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace hinatamado
