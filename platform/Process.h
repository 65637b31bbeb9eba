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
    virtual LocalTime Now() = 0;
    // Per-user configuration folder ($XDG_CONFIG_HOME on Linux), no trailing
    // separator.
    virtual std::string UserConfigFolder() = 0;
};

}  // namespace hinatamado::platform
