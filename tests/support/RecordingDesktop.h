#pragma once
// A desktop that records what the program asked of it, for tests where no
// desktop session runs or where the real one must not change.
#include <memory>
#include <string>
#include <vector>

#include "platform/Desktop.h"

namespace hinatamado::testing {

struct DesktopLog {
    std::vector<std::string> calls;  // "bitmap PATH", "create", "get", "set 1", "wallpaper PATH", "apply 7"
    int32_t enableComponents = 1;
    bool createFails = false;
    bool applyFails = false;
    Status refusal;  // what setting a wallpaper answers, either way, after it is recorded
    std::string backgroundColour;
};

class RecordingActiveDesktop final : public platform::ActiveDesktop {
public:
    explicit RecordingActiveDesktop(DesktopLog& log) : log_(log) {}
    Status ApplyChanges(uint32_t flags) override {
        log_.calls.push_back("apply " + std::to_string(flags));
        return log_.applyFails ? Status::Failure("apply failed") : log_.refusal;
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
        return log.refusal;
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
    std::string BackgroundColour() override { return log.backgroundColour; }

    // The wallpapers set, in order, whichever way: "bitmap PATH" and
    // "wallpaper PATH" calls only.
    std::vector<std::string> Wallpapers() const {
        std::vector<std::string> set;
        for (const std::string& call : log.calls)
            if (call.rfind("bitmap ", 0) == 0 || call.rfind("wallpaper ", 0) == 0) set.push_back(call);
        return set;
    }
};

}  // namespace hinatamado::testing
