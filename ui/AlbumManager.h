#pragma once

namespace hinatamado {

// Window mode: creates the application, shows the album manager window and
// runs until it closes. Returns the exit code.
int RunAlbumManager(int argc, char** argv);

}  // namespace hinatamado
