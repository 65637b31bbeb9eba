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

// The short (8.3) form of an existing path, "" when the volume keeps none:
// for a name that the ANSI code page or a MAX_PATH buffer cannot hold.
std::wstring ShortPathForm(const std::wstring& path);

// A name for a kernel object, property or task that stands for `path`: the
// prefix and a hash of the path as the file system compares names (upper
// case), since such names cannot hold backslashes.
std::wstring PathObjectName(const std::wstring& prefix, std::wstring path);

// The system's description of an error code, with the path it concerns.
std::string ErrorText(const std::string& path, unsigned long error);

}  // namespace hinatamado::platform::win32
