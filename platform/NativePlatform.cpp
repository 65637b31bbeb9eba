/*
 * Builds one object that creates its facilities while it is constructed and lends them out through
 * the Platform interface. It owns them, so a reference taken from it must not be used after it is
 * gone.
 */
#include "platform/NativeFacilities.h"

namespace hinatamado::platform {
namespace {

class NativePlatform final : public Platform {
public:
    Process& process() override { return *process_; }
    Files& files() override { return *files_; }
    Desktop& desktop() override { return *desktop_; }
    Shell& shell() override { return *shell_; }
    Dialogs& dialogs() override { return *dialogs_; }
    Preferences& preferences() override { return *preferences_; }
    TimedRuns& timedRuns() override { return *timedRuns_; }

private:
    // Facilities are made in the order declared here and destroyed in reverse. Each factory has to
    // return an object, because the accessors dereference without a check.
    std::unique_ptr<Process> process_ = CreateNativeProcess();
    std::unique_ptr<Files> files_ = CreateNativeFiles();
    std::unique_ptr<Desktop> desktop_ = CreateNativeDesktop();
    std::unique_ptr<Shell> shell_ = CreateNativeShell();
    std::unique_ptr<Dialogs> dialogs_ = CreateNativeDialogs();
    std::unique_ptr<Preferences> preferences_ = CreateNativePreferences();
    std::unique_ptr<TimedRuns> timedRuns_ = CreateNativeTimedRuns();
};

}  // namespace

std::unique_ptr<Platform> CreateNativePlatform() { return std::make_unique<NativePlatform>(); }

}  // namespace hinatamado::platform
