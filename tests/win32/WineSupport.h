#pragma once
// What the Windows tests share: the native platform installed, a temporary
// folder with a Japanese name, raw file bytes, and the system's own profile
// functions to compare the settings store with.
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace hinatamado::testing {

// The native platform, installed for the life of the object.
class NativePlatformInstalled {
public:
    NativePlatformInstalled();
    ~NativePlatformInstalled();

private:
    std::unique_ptr<platform::Platform> platform_;
};

// A fresh folder under the temporary folder, removed with all it holds.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name = "ひなたまど テスト");
    ~TemporaryFolder();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);  // "" when missing
void WriteBytes(const std::string& path, const std::string& bytes);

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
