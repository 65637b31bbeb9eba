#pragma once
#include <cstdint>

#include "platform/Status.h"

namespace hinatamado {

// Tells the user, in a box owned by `owner`, that the settings file could not
// be written; true when `status` is ok and nothing was shown.
bool ReportStoreFailure(intptr_t owner, const Status& status);

}  // namespace hinatamado
