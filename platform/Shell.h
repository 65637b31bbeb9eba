#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform {

inline constexpr int32_t CSIDL_STARTUP = 7;
inline constexpr int32_t CSIDL_MYPICTURES = 0x27;
inline constexpr uint32_t SLR_UPDATE = 4;

// Shaped like the shell's link object with its persist-file interface: one
// link, filled in and saved within one use.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    virtual Status SetPath(const std::string& target) = 0;
    virtual Status SetWorkingDirectory(const std::string& folder) = 0;
    // A command line; words are separated by blanks, "..." keeps blanks in one.
    virtual Status SetArguments(const std::string& arguments) = 0;
    virtual Status SetIconLocation(const std::string& iconPath, int32_t iconIndex) = 0;
    virtual Status SetHotkey(uint16_t hotKey) = 0;
    virtual Status SetShowCmd(int32_t showCommand) = 0;
    // The name a launcher shows; a link whose file name is its name ignores it.
    virtual Status SetDisplayName(const std::string& name) = 0;
    // Checks that the target can be run.
    virtual Status Resolve(uint32_t flags) = 0;
    // Writes the link into `file` (created or truncated) and flushes it to disk.
    virtual Status Save(const std::string& file) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // File-system path of a special folder (a CSIDL_ number), "" when the
    // shell does not know it. The Startup folder is created when missing.
    virtual std::string SpecialFolderPath(int32_t csidl) = 0;
    virtual std::unique_ptr<ShellLink> CreateShellLink(Status& status) = 0;
    // Whether the saved link at `linkPath` starts `program`: the target it
    // holds names that file, by any of its names. False for no link.
    virtual bool LinkStarts(const std::string& linkPath, const std::string& program) = 0;
    // A new empty file with a unique name in the folder of `destination`, to
    // be filled and renamed over it; "" with `status` failed when none can be
    // made there.
    virtual std::string CreateStagingFile(const std::string& destination, Status& status) = 0;
};

}  // namespace hinatamado::platform
