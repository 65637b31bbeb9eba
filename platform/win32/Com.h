#pragma once
#include "platform/Status.h"

namespace hinatamado::platform::win32 {

// COM in a single-threaded apartment on the calling thread (the one user
// interface thread), initialised once for the life of the process.
void EnsureComApartment();

// A failed COM call as a status with the system's description.
Status ComFailure(const char* what, long result);

}  // namespace hinatamado::platform::win32
