#pragma once
// Path and file conventions of the system this build targets.
#if defined(_WIN32)
#include "platform/win32/SystemConventions.h"
#else
#include "platform/freedesktop/system/SystemConventions.h"
#endif
