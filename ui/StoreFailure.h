#pragma once
#include "platform/Status.h"
#include "ui/UserQuestions.h"

namespace hinatamado {

// Warns `user` that the settings file could not be written; true when
// `status` is ok and nothing was asked.
bool ReportStoreFailure(UserQuestions& user, const Status& status);

}  // namespace hinatamado
