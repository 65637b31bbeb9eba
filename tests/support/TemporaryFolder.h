#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards (read-only folders inside too). Its path
// is UTF-8 on every system, so a prefix may be Japanese.
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/FileBytes.h"

namespace hinatamado::testing {

class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "hinatamado-test") {
        std::random_device random;
        for (;;) {
            path_ = PathText(std::filesystem::temp_directory_path() / FilePath(prefix + "-" + std::to_string(random())));
            std::error_code error;
            if (std::filesystem::create_directory(FilePath(path_), error)) break;
            if (error) throw std::filesystem::filesystem_error("temporary folder", path_, error);
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        const std::filesystem::path folder = FilePath(path_);
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
#if defined(_WIN32)
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
#else
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
#endif

private:
    std::string path_;
};

}  // namespace hinatamado::testing
