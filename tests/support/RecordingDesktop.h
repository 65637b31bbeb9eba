#pragma once
// A desktop that records what the program asked of it, for tests where no
// desktop session runs or where the real one must not change.
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    // The monitors a desktop wallpaper object offers, in its order: none
    // where the desktop shows one picture on every monitor.
    std::vector<std::pair<std::string, platform::MonitorRect>> monitors;
    std::map<std::string, std::pair<int, int>> pictureSides;  // the sides UprightPictureSize answers
    std::vector<std::string> sidesAsked;                      // the pictures UprightPictureSize was asked of
};

// Records "monitor ID PATH" for each picture set and "show" for Apply.
class RecordingDesktopWallpaper final : public platform::DesktopWallpaper {
public:
    explicit RecordingDesktopWallpaper(DesktopLog& log) : log_(log) {}
    Status GetMonitorDevicePathCount(uint32_t& count) override {
        count = static_cast<uint32_t>(log_.monitors.size());
        return Status::Ok();
    }
    Status GetMonitorDevicePathAt(uint32_t index, std::string& monitorId) override {
        if (index >= log_.monitors.size()) return Status::Failure("no such monitor");
        monitorId = log_.monitors[index].first;
        return Status::Ok();
    }
    Status GetMonitorRECT(const std::string& monitorId, platform::MonitorRect& rect) override {
        for (const auto& [id, place] : log_.monitors)
            if (id == monitorId) return rect = place, Status::Ok();
        return Status::Failure("no such monitor");
    }
    Status SetWallpaper(const std::string& monitorId, const std::string& path) override {
        log_.calls.push_back("monitor " + monitorId + " " + path);
        return log_.refusal;
    }
    Status Apply() override {
        log_.calls.push_back("show");
        return log_.applyFails ? Status::Failure("apply failed") : Status::Ok();
    }

private:
    DesktopLog& log_;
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
    std::unique_ptr<platform::DesktopWallpaper> CreateDesktopWallpaper(Status& status) override {
        if (log.monitors.empty()) return Desktop::CreateDesktopWallpaper(status);
        status = Status::Ok();
        return std::make_unique<RecordingDesktopWallpaper>(log);
    }
    bool UprightPictureSize(const std::string& path, int& width, int& height) override {
        log.sidesAsked.push_back(path);
        auto found = log.pictureSides.find(path);
        if (found == log.pictureSides.end()) return false;
        width = found->second.first, height = found->second.second;
        return true;
    }

    // The wallpapers set, in order, whichever way: "bitmap PATH" and
    // "wallpaper PATH" calls only.
    std::vector<std::string> Wallpapers() const {
        std::vector<std::string> set;
        for (const std::string& call : log.calls)
            if (call.rfind("bitmap ", 0) == 0 || call.rfind("wallpaper ", 0) == 0 || call.rfind("monitor ", 0) == 0)
                set.push_back(call);
        return set;
    }
};

}  // namespace hinatamado::testing
