#include <iostream>
#include <string>

#include "app/WindowEntry.h"
#include "core/FollowChange.h"
#include "core/Startup.h"
#include "platform/NativeFacilities.h"

int main(int argc, char** argv) {
    auto native = hinatamado::platform::CreateNativePlatform();
    hinatamado::platform::Install(native.get());

    // Wine's Task Scheduler 1.0 starts a timed run with only its parameters
    // as the command line: the run's argument then stands where the
    // program's name would.
    const int first = argc == 1 && std::string(argv[0]) == hinatamado::kFollowArgument ? 0 : 1;
    std::string argumentText;
    for (int i = first; i < argc; ++i) {
        if (i > first) argumentText += ' ';
        argumentText += argv[i];
    }
    int code = hinatamado::Main(argumentText, [&] { return hinatamado::OpenAlbumManagerWindow(argc, argv); }, std::cerr);
    hinatamado::platform::Install(nullptr);
    return code;
}
