#pragma once
#include <QIcon>

namespace hinatamado {

// The program's icon, drawn from the SVG built into the executable, sharp
// at every scale; every window of the program shows it.
QIcon ProgramIcon();

}  // namespace hinatamado
