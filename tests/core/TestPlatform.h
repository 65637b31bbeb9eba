#pragma once
// A platform for the core's tests: the real file system, a process whose
// facts the test sets, and the recording desktop and scripted boxes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado::testing {

class FixedProcess final : public platform::Process {
public:
    std::string folder;
    std::string configFolder;
    platform::LocalTime now{2005, 8, 17, 14, 30, 3};
    bool earlierInstance = false;
    int registrations = 0;
    platform::WindowClaim windowClaim = platform::WindowClaim::Claimed;
    std::vector<std::string> windowClaims;  // the settings files claimed

    std::string ExecutableFolder() override { return folder; }
    std::string ExecutableBaseName() override { return "hinatamado"; }
    bool RegisterInstance() override {
        ++registrations;
        return earlierInstance;
    }
    platform::WindowClaim ClaimAlbumManagerWindow(const std::string& settingsFile) override {
        windowClaims.push_back(settingsFile);
        return windowClaim;
    }
    platform::LocalTime Now() override { return now; }
    std::string UserConfigFolder() override { return configFolder; }
};

class TestPlatform final : public RecordingPlatform {
public:
    TestPlatform() { process_ = &fixedProcess; }
    FixedProcess fixedProcess;
};

}  // namespace hinatamado::testing
