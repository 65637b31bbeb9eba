// Any bytes as user-dirs.dirs: the folder read is "" or a full path without a
// trailing "/". And any folder name, written the way xdg-user-dirs writes it
// (relative to $HOME or absolute, with ", \, $ and ` escaped), reads back as
// that folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/freedesktop/system/UserFolders.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "property broken: %s: %s\n", what, detail.c_str());
    abort();
}

std::string Escaped(const std::string& name) {
    std::string escaped;
    for (char c : name) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using hinatamado::platform::freedesktop::UserDirsFolder;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string home = "/home/ひなた";

    const std::string read = UserDirsFolder(input, "XDG_PICTURES_DIR", home);
    if (!read.empty() && (read.front() != '/' || (read.size() > 1 && read.back() == '/')))
        Broken("a full path without a trailing slash", read);

    const std::string name = input.substr(0, input.find_first_of(std::string("\n\0", 2)));
    const std::string relative = "XDG_PICTURES_DIR=\"$HOME/" + Escaped(name) + "\"\n";
    if (UserDirsFolder("# written\n" + relative, "XDG_PICTURES_DIR", home) != WithoutTrailingSlashes(home + "/" + name))
        Broken("a folder under $HOME reads back", relative);
    const std::string absolute = "XDG_PICTURES_DIR=\"/" + Escaped(name) + "\"\n";
    if (UserDirsFolder(absolute, "XDG_PICTURES_DIR", home) != WithoutTrailingSlashes("/" + name))
        Broken("an absolute folder reads back", absolute);
    return 0;
}
