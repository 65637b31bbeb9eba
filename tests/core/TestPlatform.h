#pragma once
// A platform for the core's tests: the real file system, a process whose
// facts the test sets, and a desktop and message box that record what the
// core asked of them (no desktop session runs here).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/SubstitutePlatform.h"

namespace hinatamado::testing {

struct DesktopLog {
    std::vector<std::string> calls;  // "bitmap PATH", "create", "get", "set 1", "wallpaper PATH", "apply 7"
    int32_t enableComponents = 1;
    bool createFails = false;
    bool applyFails = false;
};

class RecordingActiveDesktop final : public platform::ActiveDesktop {
public:
    explicit RecordingActiveDesktop(DesktopLog& log) : log_(log) {}
    Status ApplyChanges(uint32_t flags) override {
        log_.calls.push_back("apply " + std::to_string(flags));
        return log_.applyFails ? Status::Failure("apply failed") : Status::Ok();
    }
    Status SetWallpaper(const std::string& path, uint32_t) override {
        log_.calls.push_back("wallpaper " + path);
        return Status::Ok();
    }
    Status GetDesktopItemOptions(platform::ComponentsOpt& options, uint32_t) override {
        log_.calls.push_back("get");
        options.fEnableComponents = log_.enableComponents;
        return Status::Ok();
    }
    Status SetDesktopItemOptions(const platform::ComponentsOpt& options, uint32_t) override {
        log_.calls.push_back("set " + std::to_string(options.fEnableComponents));
        return Status::Ok();
    }

private:
    DesktopLog& log_;
};

class RecordingDesktop final : public platform::Desktop {
public:
    DesktopLog log;
    Status SetWallpaperBitmap(const std::string& path) override {
        log.calls.push_back("bitmap " + path);
        return Status::Ok();
    }
    std::unique_ptr<platform::ActiveDesktop> CreateActiveDesktop(Status& status) override {
        log.calls.push_back("create");
        if (log.createFails) {
            status = Status::Failure("no Active Desktop");
            return nullptr;
        }
        status = Status::Ok();
        return std::make_unique<RecordingActiveDesktop>(log);
    }
};

class FixedProcess final : public platform::Process {
public:
    std::string folder;
    std::string configFolder;
    platform::LocalTime now{2005, 8, 17, 14, 30, 3};
    bool earlierInstance = false;
    int registrations = 0;
    std::vector<bool> pointer;  // every change of the busy pointer

    std::string ExecutableFolder() override { return folder; }
    std::string ExecutableBaseName() override { return "hinatamado"; }
    bool RegisterInstance() override {
        ++registrations;
        return earlierInstance;
    }
    platform::LocalTime Now() override { return now; }
    std::string UserConfigFolder() override { return configFolder; }
    void SetBusyPointer(bool busy) override { pointer.push_back(busy); }
};

class ScriptedDialogs final : public platform::Dialogs {
public:
    int answer = platform::IDNO;
    std::vector<std::string> shown;  // "caption|style|text"
    int MessageBox(const std::string& text, const std::string& caption, uint32_t style) override {
        shown.push_back(caption + "|" + std::to_string(style) + "|" + text);
        return answer;
    }
};

class TestPlatform final : public SubstitutePlatform {
public:
    TestPlatform() {
        process_ = &fixedProcess;
        desktop_ = &recordingDesktop;
        dialogs_ = &scriptedDialogs;
    }
    FixedProcess fixedProcess;
    RecordingDesktop recordingDesktop;
    ScriptedDialogs scriptedDialogs;
};

// A fresh folder under the system's temporary folder, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hinatamado-test-XXXXXX").string();
        path_ = mkdtempPortable(pattern);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    static std::string mkdtempPortable(std::string pattern);
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace hinatamado::testing
