#pragma once
#include <string>

namespace hinatamado::platform {

struct LocalTime {
    int year = 0;
    int month = 0;    // 1-12
    int day = 0;      // 1-31
    int hour = 0;     // 0-23
    int minute = 0;
    int weekday = 0;  // 0 = Sunday ... 6 = Saturday
};

// What a start that would open the album manager window finds.
enum class WindowClaim {
    Claimed,     // this process shows the window
    HandedOver,  // another one shows it and was asked to bring it to the front
    NoAnswer,    // another one shows it but did not answer
};

class Process {
public:
    virtual ~Process() = default;
    // Folder of the running executable, without a trailing separator unless
    // it is a root folder.
    virtual std::string ExecutableFolder() = 0;
    // File name of the running executable without its extension.
    virtual std::string ExecutableBaseName() = 0;
    // Registers this process as a running instance of the program and tells
    // whether another instance of the same executable was running already.
    virtual bool RegisterInstance() = 0;
    // Makes this process the one that shows the album manager window of
    // `settingsFile` for this user, until the process ends, unless another
    // process shows that window already: that one is then asked to bring its
    // window to the front. Two windows of one file would store their albums
    // over each other's. Where no private place to meet exists, the start
    // goes ahead (Claimed).
    virtual WindowClaim ClaimAlbumManagerWindow(const std::string& settingsFile) = 0;
    virtual LocalTime Now() = 0;
    // Per-user configuration folder ($XDG_CONFIG_HOME on Linux), no trailing
    // separator.
    virtual std::string UserConfigFolder() = 0;
};

}  // namespace hinatamado::platform
