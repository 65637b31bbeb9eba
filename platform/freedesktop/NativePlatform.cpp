/*
 * Joins the facilities of the freedesktop factories into one object that owns them and lends them
 * out by reference, so they end with it.
 */
#include "platform/freedesktop/Facilities.h"

namespace hinatamado::platform {
namespace {

class FreedesktopPlatform final : public Platform {
public:
    Process& process() override { return *process_; }
    Files& files() override { return *files_; }
    Desktop& desktop() override { return *desktop_; }
    Shell& shell() override { return *shell_; }
    Dialogs& dialogs() override { return *dialogs_; }

private:
    // Made in declaration order before an accessor can run, destroyed in reverse. The accessors
    // dereference unchecked, so a null result is not allowed.
    std::unique_ptr<Process> process_ = freedesktop::CreateProcess();
    std::unique_ptr<Files> files_ = freedesktop::CreateFiles();
    std::unique_ptr<Desktop> desktop_ = freedesktop::CreateDesktop();
    std::unique_ptr<Shell> shell_ = freedesktop::CreateShell();
    std::unique_ptr<Dialogs> dialogs_ = freedesktop::CreateDialogs();
};

}  // namespace

std::unique_ptr<Platform> CreateNativePlatform() { return std::make_unique<FreedesktopPlatform>(); }

}  // namespace hinatamado::platform
