// Records how it was started: the working directory, then every argument,
// each followed by a NUL.
#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    const char* record = std::getenv("HINATAMADO_LAUNCH_RECORD");
    if (!record) return 2;
    std::ofstream out(record, std::ios::binary);
    std::error_code error;
    out << std::filesystem::current_path(error).string() << '\0';
    for (int i = 0; i < argc; ++i) out << argv[i] << '\0';
    return out ? 0 : 1;
}
