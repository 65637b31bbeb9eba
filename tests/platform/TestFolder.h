#pragma once
// A private temporary folder for one test, removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hinatamado::testing {

class TestFolder {
public:
    explicit TestFolder(const char* prefix = "hinatamado-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TestFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Quotes, blanks, a command substitution, a command separator, a line break
// and Japanese: a folder name that runs something if any step hands it to a
// shell, and splits if any step cuts at blanks.
inline std::string DangerousName(const std::string& witness) {
    return "it's \"a\" $(touch " + witness + "); echo x `touch " + witness + "`\nline 写真";
}

// File names that break a step which quotes, escapes, splits or parses a
// name on its way to the desktop, each as its own picture.
inline std::vector<std::string> HostileNames() {
    return {"it's.png", "back\\slash.png", "$(touch executed).png", "semi;colon.png",
            "new\nline.png", "-leading.png", "夏の窓.png"};
}

}  // namespace hinatamado::testing
