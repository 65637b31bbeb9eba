// Any bytes as the open dialog's buffer are read without fault; a buffer
// built from a folder and names comes back as their paths in order, one for
// each name, whatever the names hold (a name that is a full path as it is).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/SystemConventions.h"
#include "shell/FileDlgMod.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    abort();
}

std::string WithoutNul(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\0') out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string raw(reinterpret_cast<const char*>(data), size);
    (void)hinatamado::ParseOpenFileBuffer(raw);

    FuzzedDataProvider in(data, size);
    std::string folder = WithoutNul(in.ConsumeRandomLengthString(40));
    std::vector<std::string> names(in.ConsumeIntegralInRange<size_t>(0, 5));
    for (std::string& name : names) name = WithoutNul(in.ConsumeRandomLengthString(20));
    std::string trailing = in.ConsumeRemainingBytesAsString();  // what the dialog left after the end
    if (folder.empty()) return 0;
    for (const std::string& name : names)
        if (name.empty()) return 0;

    std::string buffer = folder + '\0';
    for (const std::string& name : names) buffer += name + '\0';
    buffer += '\0';
    buffer += trailing;
    const std::vector<std::string> paths = hinatamado::ParseOpenFileBuffer(buffer);

    if (names.empty()) {
        Check(paths == std::vector<std::string>{folder}, "one path comes back whole");
        return 0;
    }
    std::vector<std::string> expected;
    const char separator = hinatamado::platform::kPathSeparator;
    std::string base = folder.back() == separator ? folder : folder + separator;
    for (const std::string& name : names)
        expected.push_back(hinatamado::platform::IsFullPath(name) ? name : base + name);
    Check(paths == expected, "each name comes back in its folder");
    return 0;
}
