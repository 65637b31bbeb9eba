/*
 * Stores string settings in the current user's registry hive, converting between the callers'
 * UTF-8 and the registry's wide strings. Reads and writes build the same key path and keep no
 * handle or cache between calls, so a read sees what the last successful write stored.
 */
#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"

// After the program's headers: the system's macros (MB_OK, AD_APPLY_ALL,
// CSIDL_STARTUP) would rewrite the constants declared there.
#include <windows.h>

namespace hinatamado::platform::win32 {
namespace {

// HKEY_CURRENT_USER\Software\<application>\<section>, one string value per key.
std::wstring KeyPath(const std::string& application, const std::string& section) {
    return L"Software\\" + Wide(application) + L"\\" + Wide(section);
}

class RegistryPreferences final : public Preferences {
public:
    std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                           const std::string& fallback) override {
        std::wstring path = KeyPath(application, section), name = Wide(key);
        DWORD size = 0;
        // The first call only asks for the size in bytes. A missing key or a value that is not
        // REG_SZ ends here with the fallback, while a stored empty string is returned as empty.
        if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
            ERROR_SUCCESS)
            return fallback;
        // For "abc" stored with its terminator, 8 bytes give room for at least 5 characters.
        // Should the value outgrow this before the second call, that call fails and the fallback
        // is returned.
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
            ERROR_SUCCESS)
            return fallback;
        // Cuts the terminator and spare room, which would otherwise become part of the returned
        // string.
        value.resize(wcsnlen(value.c_str(), value.size()));
        return Utf8(value);
    }

    Status SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& value) override {
        HKEY handle = nullptr;
        std::wstring path = KeyPath(application, section);
        // Opens the key or creates it with any missing parents, so a first save needs no setup.
        LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                                      nullptr);
        if (result != ERROR_SUCCESS) return Status::Failure(ErrorText("HKEY_CURRENT_USER\\" + Utf8(path), result));
        std::wstring text = Wide(value);
        // REG_SZ data is counted in bytes with its terminator: "abc" is written as 8.
        result = RegSetValueExW(handle, Wide(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
        if (result != ERROR_SUCCESS) return Status::Failure(ErrorText("HKEY_CURRENT_USER\\" + Utf8(path), result));
        return Status::Ok();
    }
};

}  // namespace
}  // namespace hinatamado::platform::win32

namespace hinatamado::platform {
std::unique_ptr<Preferences> CreateNativePreferences() { return std::make_unique<win32::RegistryPreferences>(); }
}  // namespace hinatamado::platform
