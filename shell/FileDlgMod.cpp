#include "shell/FileDlgMod.h"

namespace hinatamado {
std::string BrowseStartDir;
}  // namespace hinatamado
