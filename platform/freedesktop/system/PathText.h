#pragma once
// How the Linux layer names folders, files and failures: one spelling each.
#include <cstring>
#include <string>

namespace hinatamado::platform::freedesktop {

// "what: the system's reason".
inline std::string ErrorText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The folder a path names its file in: "." for a bare name, "/" for a file in
// the root folder.
inline std::string ParentFolder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The last part of a path, the whole path when it has no "/".
inline std::string FileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace hinatamado::platform::freedesktop
