#include "ui/qt/ProgramIcon.h"

// The resource lives in a static library: naming its initialiser keeps the
// linker from dropping it. Q_INIT_RESOURCE must stand outside any namespace.
static void InitProgramIconResource() { Q_INIT_RESOURCE(hinatamado); }

namespace hinatamado {

QIcon ProgramIcon() {
    InitProgramIconResource();
    return QIcon(QStringLiteral(":/hinatamado/hinatamado.svg"));
}

}  // namespace hinatamado
