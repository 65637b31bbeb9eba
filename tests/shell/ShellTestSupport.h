#pragma once
// What the shell tests share: a fresh folder per test, files read and
// written whole, and a platform that is the native one except for the
// message box, which records what it was asked to show.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/SubstitutePlatform.h"

namespace hinatamado::testing {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device random;
        for (;;) {
            path_ = (std::filesystem::temp_directory_path() / ("hinatamado-shell-" + std::to_string(random()))).string();
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct ShownBox {
    std::string text;
    std::string caption;
    uint32_t style = 0;
};

class RecordingMessageBox final : public platform::Dialogs {
public:
    std::vector<ShownBox> shown;
    std::function<void()> whenShown;  // looks at the world while the box is up
    int MessageBox(const std::string& text, const std::string& caption, uint32_t style) override {
        shown.push_back({text, caption, style});
        if (whenShown) whenShown();
        return platform::IDOK;
    }
};

// Installed for the lifetime of the object.
class BoxRecordingPlatform final : public SubstitutePlatform {
public:
    BoxRecordingPlatform() { dialogs_ = &messageBox; }
    RecordingMessageBox messageBox;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old, hadOld_ = true;
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace hinatamado::testing
