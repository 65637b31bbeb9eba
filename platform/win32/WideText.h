#pragma once
// The edges where text leaves the program: UTF-8 inside, UTF-16 for the wide
// functions and the controls, the ANSI code page for the settings file and
// the "A" functions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace hinatamado::platform::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The ANSI form, or nothing when a character has no exact place in the code
// page (no best-fit look-alike, no "?" in its stead).
std::optional<std::string> ToAnsi(std::string_view utf8);
std::string FromAnsi(std::string_view ansi);
// As ToAnsi, with the refusal as a failed status naming the text.
Status ToAnsi(std::string_view utf8, std::string& ansi);

// A file-system name as the file system compares names (letter case aside),
// hashed: a key for system objects whose names cannot hold its separators.
uint64_t NameKey(std::wstring name);

// The system's description of an error code, with the path it concerns.
std::string ErrorText(const std::string& path, unsigned long error);

}  // namespace hinatamado::platform::win32
