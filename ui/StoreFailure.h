#pragma once
#include "platform/Status.h"

namespace hinatamado {

// Tells the user that the settings file could not be written; true when
// `status` is ok and nothing was shown.
bool ReportStoreFailure(const Status& status);

}  // namespace hinatamado
