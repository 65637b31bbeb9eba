#pragma once

namespace hinatamado {

// Window mode as this system's program reaches it: the album manager window
// until it closes. Returns the exit code.
int OpenAlbumManagerWindow(int argc, char** argv);

}  // namespace hinatamado
