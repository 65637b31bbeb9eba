#pragma once
// How the wallpaper routes start the desktops' programs: a direct exec with
// exactly the arguments given, never through a shell.
#include <sys/types.h>

#include <string>
#include <vector>

namespace hinatamado::platform::freedesktop {

// Where a started program's standard output and error go.
enum class ChildOutput {
    Pipes,    // to two pipes, whose read ends the caller is given
    Nowhere,  // to /dev/null
};

struct StartedProgram {
    pid_t pid = -1;
    int output = -1;  // read ends of its standard output and error (ChildOutput::Pipes)
    int errors = -1;
};

// Starts argv[0], looked up in PATH when it names no folder, with standard
// input from /dev/null and none of this process's other descriptors; with
// `ownSession`, in a session of its own. Returns 0 or the errno of the
// failure (ENOENT: no such program). The child is the caller's to reap.
int StartProgram(const std::vector<std::string>& argv, ChildOutput output, bool ownSession, StartedProgram& started);

// The first executable regular file called `name` (a name without "/") in
// PATH's folders, where an empty entry is the current folder; "" when there
// is none. Without PATH, the folders StartProgram then searches.
std::string FindProgramInPath(const std::string& name);

}  // namespace hinatamado::platform::freedesktop
