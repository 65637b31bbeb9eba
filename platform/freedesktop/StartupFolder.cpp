// Placeholder until the autostart layer lands.
#include "platform/freedesktop/Facilities.h"

namespace hinatamado::platform::freedesktop {
namespace {
class PendingShell final : public Shell {
public:
    std::string SpecialFolderPath(int32_t) override { return {}; }
    std::unique_ptr<ShellLink> CreateShellLink(Status& status) override {
        status = Status::Failure("not yet");
        return nullptr;
    }
};
}  // namespace
std::unique_ptr<Shell> CreateShell() { return std::make_unique<PendingShell>(); }
}  // namespace hinatamado::platform::freedesktop
