/*
 * Wraps the system's ANSI profile calls for tests that hold UTF-8 text, and keeps a native
 * platform installed for a scope. Texts pass through Ansi on the way in, and values read come back
 * through FromAnsiText.
 */
#include "WineSupport.h"

#include <gtest/gtest.h>

#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace hinatamado::testing {


NativePlatformInstalled::NativePlatformInstalled() : platform_(platform::CreateNativePlatform()) {
    platform::Install(platform_.get());
}
// This body runs before platform_ is destroyed, so the installed pointer is withdrawn while its
// object still lives.
NativePlatformInstalled::~NativePlatformInstalled() { platform::Install(nullptr); }

std::string Ansi(const std::string& utf8) {
    std::optional<std::string> ansi = platform::win32::ToAnsi(utf8);
    EXPECT_TRUE(ansi.has_value()) << "no ANSI form: " << utf8;
    return ansi.value_or("");
}
std::string FromAnsiText(const std::string& ansi) { return platform::win32::FromAnsi(ansi); }

std::optional<std::string> ProfileRead(const std::string& section, const std::string& key, const std::string& file,
                                       unsigned bufferSize) {
    // Passed as the default, so getting it back means the section or key is absent; an empty value
    // stays distinct from that.
    static const char kMissing[] = "\x01missing\x01";
    std::string buffer(bufferSize, '\0');
    GetPrivateProfileStringA(Ansi(section).c_str(), Ansi(key).c_str(), kMissing, buffer.data(), bufferSize,
                             Ansi(file).c_str());
    std::string value = buffer.c_str();
    if (value == kMissing) return std::nullopt;
    return FromAnsiText(value);
}

bool ProfileWrite(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& file) {
    return WritePrivateProfileStringA(Ansi(section).c_str(), Ansi(key).c_str(), Ansi(value).c_str(),
                                      Ansi(file).c_str()) != FALSE;
}

bool ProfileDeleteSection(const std::string& section, const std::string& file) {
    // A null key makes the system remove the whole section.
    return WritePrivateProfileStringA(Ansi(section).c_str(), nullptr, nullptr, Ansi(file).c_str()) != FALSE;
}

}  // namespace hinatamado::testing
