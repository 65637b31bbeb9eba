/*
 * Gives the tests a fresh temporary folder and whole-file reads and writes in binary mode, so
 * bytes pass unchanged.
 */
#include "TestPlatform.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace hinatamado::testing {

// mkdtemp overwrites the pattern's trailing X characters in place, so the by-value copy becomes
// the created folder's path.
std::string TemporaryFolder::mkdtempPortable(std::string pattern) {
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace hinatamado::testing
