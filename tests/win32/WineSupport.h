#pragma once
// What the Windows tests share beyond tests/support: the native platform
// installed, the ANSI code page, and the system's own profile functions to
// compare the settings store with.
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado::testing {

// The native platform, installed for the life of the object.
class NativePlatformInstalled {
public:
    NativePlatformInstalled();
    ~NativePlatformInstalled();

private:
    std::unique_ptr<platform::Platform> platform_;
};

// The ANSI form of UTF-8 text (a test error when it has none) and back.
std::string Ansi(const std::string& utf8);
std::string FromAnsiText(const std::string& ansi);

// The system's profile functions, texts in UTF-8 converted to the ANSI code
// page at the call as a program of the platform's own would do.
std::optional<std::string> ProfileRead(const std::string& section, const std::string& key, const std::string& file,
                                       unsigned bufferSize = 4096);
bool ProfileWrite(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& file);
bool ProfileDeleteSection(const std::string& section, const std::string& file);

}  // namespace hinatamado::testing
