// Placeholder until the dialog layer lands.
#include "platform/freedesktop/Facilities.h"

namespace hinatamado::platform::freedesktop {
namespace {
class PendingDialogs final : public Dialogs {
public:
    int MessageBox(const std::string&, const std::string&, uint32_t) override { return IDNO; }
};
}  // namespace
std::unique_ptr<Dialogs> CreateDialogs() { return std::make_unique<PendingDialogs>(); }
}  // namespace hinatamado::platform::freedesktop
