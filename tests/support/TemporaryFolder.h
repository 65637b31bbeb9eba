#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards (read-only folders inside too).
#include <filesystem>
#include <random>
#include <string>

namespace hinatamado::testing {

class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "hinatamado-test") {
        std::random_device random;
        for (;;) {
            path_ = (std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()))).string();
            std::error_code error;
            if (std::filesystem::create_directory(path_, error)) break;
            if (error) throw std::filesystem::filesystem_error("temporary folder", path_, error);
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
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
