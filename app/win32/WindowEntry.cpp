// One executable: the window is linked in.
#include "app/WindowEntry.h"

#include "ui/AlbumManager.h"

namespace hinatamado {

int OpenAlbumManagerWindow(int argc, char** argv) { return RunAlbumManager(argc, argv); }

}  // namespace hinatamado
