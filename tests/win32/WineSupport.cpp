#include "WineSupport.h"

#include <gtest/gtest.h>

#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace hinatamado::testing {

using platform::win32::Utf8;
using platform::win32::Wide;

NativePlatformInstalled::NativePlatformInstalled() : platform_(platform::CreateNativePlatform()) {
    platform::Install(platform_.get());
}
NativePlatformInstalled::~NativePlatformInstalled() { platform::Install(nullptr); }

namespace {
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}
}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& name) {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    std::wstring path = std::wstring(base) + Wide(name) + L" " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++counter);
    RemoveTree(path);
    if (!CreateDirectoryW(path.c_str(), nullptr)) ADD_FAILURE() << "cannot create " << Utf8(path);
    path_ = Utf8(path);
}
TemporaryFolder::~TemporaryFolder() { RemoveTree(Wide(path_)); }

std::string ReadBytes(const std::string& path) {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string Ansi(const std::string& utf8) {
    std::optional<std::string> ansi = platform::win32::ToAnsi(utf8);
    EXPECT_TRUE(ansi.has_value()) << "no ANSI form: " << utf8;
    return ansi.value_or("");
}
std::string FromAnsiText(const std::string& ansi) { return platform::win32::FromAnsi(ansi); }

std::optional<std::string> ProfileRead(const std::string& section, const std::string& key, const std::string& file,
                                       unsigned bufferSize) {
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
    return WritePrivateProfileStringA(Ansi(section).c_str(), nullptr, nullptr, Ansi(file).c_str()) != FALSE;
}

}  // namespace hinatamado::testing
