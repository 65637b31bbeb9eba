#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform {

// The shell's desktop options record: size, components enabled, Active
// Desktop on.
struct ComponentsOpt {
    uint32_t dwSize = 12;
    int32_t fEnableComponents = 0;
    int32_t fActiveDesktop = 0;
};

inline constexpr uint32_t AD_APPLY_ALL = 7;

// Shaped like the shell's Active Desktop object: created for one use and
// released at the end of it.
class ActiveDesktop {
public:
    virtual ~ActiveDesktop() = default;
    virtual Status ApplyChanges(uint32_t flags) = 0;
    virtual Status SetWallpaper(const std::string& path, uint32_t reserved) = 0;
    virtual Status GetDesktopItemOptions(ComponentsOpt& options, uint32_t reserved) = 0;
    virtual Status SetDesktopItemOptions(const ComponentsOpt& options, uint32_t reserved) = 0;
};

// A monitor's place on the desktop, in the desktop's pixels.
struct MonitorRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// Shaped like the shell's desktop wallpaper object (Windows 8 and later): a
// picture for each monitor, the monitors named by their device paths.
// Created for one change and released at the end of it.
class DesktopWallpaper {
public:
    virtual ~DesktopWallpaper() = default;
    virtual Status GetMonitorDevicePathCount(uint32_t& count) = 0;
    virtual Status GetMonitorDevicePathAt(uint32_t index, std::string& monitorId) = 0;
    virtual Status GetMonitorRECT(const std::string& monitorId, MonitorRect& rect) = 0;
    virtual Status SetWallpaper(const std::string& monitorId, const std::string& path) = 0;
    // The pictures show when this is called after the last: a desktop that
    // takes every monitor's picture at once (one picture composed of them,
    // one pixmap of the screen) is handed them here, and Windows, whose
    // object shows each as it is set, sets them here, so that a picture
    // refused for one monitor leaves every monitor as it was.
    virtual Status Apply() { return Status::Ok(); }
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // The system's wallpaper parameter for bitmap files, for this logon only
    // (broadcast the change, do not write the user profile).
    virtual Status SetWallpaperBitmap(const std::string& path) = 0;
    // nullptr with `status` failed when the object cannot be created.
    virtual std::unique_ptr<ActiveDesktop> CreateActiveDesktop(Status& status) = 0;
    // The desktop's background colour as "#rrggbb", "" when the desktop does
    // not say.
    virtual std::string BackgroundColour() = 0;
    // nullptr with `status` failed where the desktop shows one picture on
    // every monitor.
    virtual std::unique_ptr<DesktopWallpaper> CreateDesktopWallpaper(Status& status) {
        status = Status::Failure("the desktop shows one picture on every monitor");
        return nullptr;
    }
    // The picture's sides as it is shown (after the turn its Exif says);
    // false when they cannot be read.
    virtual bool UprightPictureSize(const std::string& path, int& width, int& height) {
        (void)path, (void)width, (void)height;
        return false;
    }
};

}  // namespace hinatamado::platform
