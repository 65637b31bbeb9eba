/*
 * Settings sit in one flat map for the object's lifetime, so GetSetting returns what SaveSetting
 * last stored, and a test can fill or inspect the map directly.
 */
#pragma once
#include <map>
#include <string>

#include "platform/Preferences.h"

namespace hinatamado::testing {

// The per-user program settings kept in memory.
class MemoryPreferences final : public platform::Preferences {
public:
    std::map<std::string, std::string> values;  // "application/section/key"
    std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                           const std::string& fallback) override {
        // A value saved as an empty string is still found and returned empty; the fallback answers
        // for absent keys.
        auto found = values.find(application + "/" + section + "/" + key);
        return found == values.end() ? fallback : found->second;
    }
    Status SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& value) override {
        values[application + "/" + section + "/" + key] = value;
        return Status::Ok();
    }
};

}  // namespace hinatamado::testing
