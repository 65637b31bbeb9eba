#pragma once
// A platform for tests and benchmarks, installed for the object's lifetime:
// the system's real process, files and shell facilities unless a derived
// platform puts its own in, and the desktop, dialogs and preferences that the
// derived platform gives (a test that needs the real ones takes them from
// CreateNativeDesktop and the like), and the same for the timed runs.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/NativeFacilities.h"
#include "platform/Platform.h"

namespace hinatamado::testing {

class SubstitutePlatform : public platform::Platform {
public:
    SubstitutePlatform() { platform::Install(this); }
    ~SubstitutePlatform() override { platform::Install(nullptr); }
    SubstitutePlatform(const SubstitutePlatform&) = delete;
    SubstitutePlatform& operator=(const SubstitutePlatform&) = delete;

    platform::Process& process() override {
        if (process_) return *process_;
        if (!nativeProcess_) nativeProcess_ = platform::CreateNativeProcess();
        return *nativeProcess_;
    }
    platform::Files& files() override {
        if (files_) return *files_;
        if (!nativeFiles_) nativeFiles_ = platform::CreateNativeFiles();
        return *nativeFiles_;
    }
    platform::Shell& shell() override {
        if (shell_) return *shell_;
        if (!nativeShell_) nativeShell_ = platform::CreateNativeShell();
        return *nativeShell_;
    }
    platform::Desktop& desktop() override { return Given(desktop_, "desktop"); }
    platform::Dialogs& dialogs() override { return Given(dialogs_, "dialogs"); }
    platform::Preferences& preferences() override { return Given(preferences_, "preferences"); }
    platform::TimedRuns& timedRuns() override { return Given(timedRuns_, "timed runs"); }

protected:
    // Set by a derived platform to its own facility.
    platform::Process* process_ = nullptr;
    platform::Files* files_ = nullptr;
    platform::Shell* shell_ = nullptr;
    platform::Desktop* desktop_ = nullptr;
    platform::Dialogs* dialogs_ = nullptr;
    platform::Preferences* preferences_ = nullptr;
    platform::TimedRuns* timedRuns_ = nullptr;

private:
    template <class Facility>
    static Facility& Given(Facility* facility, const char* name) {
        if (!facility) {
            std::fprintf(stderr, "the test platform has no %s facility\n", name);
            std::abort();
        }
        return *facility;
    }

    std::unique_ptr<platform::Process> nativeProcess_;
    std::unique_ptr<platform::Files> nativeFiles_;
    std::unique_ptr<platform::Shell> nativeShell_;
};

}  // namespace hinatamado::testing
