#include <iostream>
#include <string>

#include "app/WindowEntry.h"
#include "core/CommandLine.h"
#include "core/FollowChange.h"
#include "core/Startup.h"
#include "platform/NativeFacilities.h"

int main(int argc, char** argv) {
    std::string argumentText;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) argumentText += ' ';
        argumentText += argv[i];
    }
    // Wine's Task Scheduler 1.0 starts a timed run with only its parameters
    // as the command line: the run's argument then stands in the program's
    // name.
    if (argc == 1 && std::string(argv[0]) == hinatamado::kFollowArgument) argumentText = argv[0];
    // Answered before the platform exists: neither changes anything.
    if (hinatamado::AnswerInformationRequest(argumentText, std::cout)) return 0;

    auto native = hinatamado::platform::CreateNativePlatform();
    hinatamado::platform::Install(native.get());
    int code = hinatamado::Main(argumentText, [&] { return hinatamado::OpenAlbumManagerWindow(argc, argv); }, std::cerr);
    hinatamado::platform::Install(nullptr);
    return code;
}
