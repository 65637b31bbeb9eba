/*
 * Converts text between UTF-8, UTF-16 and the system's ANSI code page, and builds short paths,
 * error texts and object names on the same wide functions. The conversions ask the system for the
 * size first and fill a buffer of that size in a second call. ANSI text passes through UTF-16 in
 * both directions, unless the code page is itself UTF-8. ToAnsi refuses text the code page cannot
 * hold exactly, while Wide and Utf8 put replacement characters where the input is malformed.
 */
#include "platform/win32/WideText.h"

#include <cwchar>

#include <windows.h>


namespace hinatamado::platform::win32 {

std::wstring Wide(std::string_view utf8) {
    // The system call treats a length of 0 as an error, so empty text returns early. With an
    // explicit length no NUL is counted: the two bytes of "é" give size 1.
    if (utf8.empty()) return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::optional<std::string> ToAnsi(std::string_view utf8) {
    if (utf8.empty()) return std::string();
    UINT codePage = GetACP();
    // Needed before the calls below: for CP_UTF8 the system rejects both WC_NO_BEST_FIT_CHARS and
    // a used-default pointer. The bytes are returned unchecked on this path.
    if (codePage == CP_UTF8) return std::string(utf8);
    std::wstring wide;
    int wideSize = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 yield 0 here, so the second call can do without
    // the flag.
    if (wideSize <= 0) return std::nullopt;
    wide.resize(static_cast<size_t>(wideSize));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), wideSize);
    BOOL usedDefault = FALSE;
    int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, nullptr, 0, nullptr,
                                   &usedDefault);
    if (size <= 0 || usedDefault) return std::nullopt;
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, ansi.data(), size, nullptr,
                        &usedDefault);
    if (usedDefault) return std::nullopt;
    return ansi;
}

std::string FromAnsi(std::string_view ansi) {
    if (ansi.empty()) return {};
    UINT codePage = GetACP();
    if (codePage == CP_UTF8) return std::string(ansi);
    int size = MultiByteToWideChar(codePage, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), size);
    return Utf8(wide);
}

Status ToAnsi(std::string_view utf8, std::string& ansi) {
    std::optional<std::string> converted = ToAnsi(utf8);
    if (!converted)
        return Status::Failure("このシステムの文字コード (コードページ " + std::to_string(GetACP()) +
                               ") で表せない文字を含むため保存できません: " + std::string(utf8));
    // Assigned only on success; after a refusal the caller's string keeps its old value.
    ansi = std::move(*converted);
    return Status::Ok();
}

std::wstring ShortPathForm(const std::wstring& path) {
    DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring shortPath(size, L'\0');
    DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
    // The first call counts the closing NUL and the second does not: a 12 character path gives
    // size 13, then length 12. A length of size or more means the path grew in between.
    if (length == 0 || length >= size) return {};
    shortPath.resize(length);
    return shortPath;
}

std::string ErrorText(const std::string& path, unsigned long error) {
    wchar_t* message = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text;
    if (length && message) {
        std::wstring_view view(message, length);
        // System messages end in a line break, which would split the caller's line.
        while (!view.empty() && (view.back() == L'\r' || view.back() == L'\n' || view.back() == L' '))
            view.remove_suffix(1);
        text = Utf8(view);
    } else {
        text = "error " + std::to_string(error);
    }
    if (message) LocalFree(message);
    return path.empty() ? text : path + ": " + text;
}

std::wstring PathObjectName(const std::wstring& prefix, std::wstring path) {
    // Upper-casing the by-value copy gives "C:\A.ini" and "c:\a.ini" the same name.
    CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the UTF-16 units
    for (wchar_t c : path) {
        hash ^= static_cast<uint16_t>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen zero-padded hex digits and the NUL, so the suffix has a fixed length.
    wchar_t text[17];
    swprintf(text, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return prefix + text;
}

}  // namespace hinatamado::platform::win32
