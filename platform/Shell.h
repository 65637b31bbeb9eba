#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform {

inline constexpr int32_t CSIDL_STARTUP = 7;
inline constexpr uint32_t SLR_UPDATE = 4;

// Shaped like the shell's link object with its persist-file interface: one
// link, filled in and saved within one use.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    virtual Status SetPath(const std::string& target) = 0;
    virtual Status SetWorkingDirectory(const std::string& folder) = 0;
    virtual Status SetArguments(const std::string& arguments) = 0;
    virtual Status SetIconLocation(const std::string& iconPath, int32_t iconIndex) = 0;
    virtual Status SetHotkey(uint16_t hotKey) = 0;
    virtual Status SetShowCmd(int32_t showCommand) = 0;
    virtual Status Resolve(uint32_t flags) = 0;
    virtual Status Save(const std::string& file) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // File-system path of a special folder (a CSIDL_ number), "" when the
    // shell does not know it.
    virtual std::string SpecialFolderPath(int32_t csidl) = 0;
    virtual std::unique_ptr<ShellLink> CreateShellLink(Status& status) = 0;
};

}  // namespace hinatamado::platform
