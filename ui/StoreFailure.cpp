#include "ui/StoreFailure.h"

#include "platform/Platform.h"
#include "shell/StartupRegistration.h"
#include "ui/Texts.h"

namespace hinatamado {

bool ReportStoreFailure(intptr_t owner, const Status& status) {
    if (status.ok()) return true;
    platform::Current().dialogs().MessageBox(owner, texts::kStoreFailed + status.message(), kProgramTitle,
                                             platform::MB_ICONEXCLAMATION);
    return false;
}

}  // namespace hinatamado
