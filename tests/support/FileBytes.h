#pragma once
// Files read and written whole, byte for byte.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hinatamado::testing {

// Paths are UTF-8 on every system.
inline std::filesystem::path FilePath(const std::string& path) {
#if defined(_WIN32)
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    return std::filesystem::path(path);
#endif
}

// And back: the UTF-8 text of a path.
inline std::string PathText(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(FilePath(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(FilePath(path), std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace hinatamado::testing
