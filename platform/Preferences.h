#pragma once
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform {

// The per-user store of program settings (the registry on Windows): string
// values named by application, section and key.
class Preferences {
public:
    virtual ~Preferences() = default;
    // `fallback` when the value is absent or cannot be read.
    virtual std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                                   const std::string& fallback) = 0;
    virtual Status SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                               const std::string& value) = 0;
};

}  // namespace hinatamado::platform
