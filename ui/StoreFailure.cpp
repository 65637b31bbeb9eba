/*
 * Turns a failed store's status into one warning box and lets success pass silently as true.
 */
#include "ui/StoreFailure.h"

#include "shell/StartupRegistration.h"
#include "ui/Texts.h"

namespace hinatamado {

bool ReportStoreFailure(UserQuestions& user, const Status& status) {
    if (status.ok()) return true;
    user.Warn(texts::kStoreFailed + status.message(), kProgramTitle);
    return false;
}

}  // namespace hinatamado
