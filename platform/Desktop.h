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
};

}  // namespace hinatamado::platform
