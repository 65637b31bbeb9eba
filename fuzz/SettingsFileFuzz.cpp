// Any bytes as the settings file, and an album to store into it: the file
// reads the same in one pass as key by key, what a store accepted reads back
// as stored, and every line outside the album's sections keeps its bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/IniDocument.h"
#include "core/SettingsFile.h"
#include "tests/support/SubstitutePlatform.h"

namespace {

using hinatamado::PictureEntry;

// A folder of its own for the run, removed when the run ends.
const std::string& Folder() {
    static const std::string* folder = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/hinatamado-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        auto* path = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return path;
    }();
    return *folder;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    abort();
}

std::vector<PictureEntry> AlbumKeyByKey(const std::string& album, const std::string& file) {
    std::vector<PictureEntry> entries;
    for (int n = 1;; ++n) {
        std::string value = hinatamado::ReadIni(album, std::to_string(n), "@", file);
        if (value == "@") return entries;
        entries.push_back(hinatamado::SplitPictureEntry(value));
    }
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Blanks, tabs and CRs around a name dropped, as a section name is read and
// as a name given to a lookup or store is taken.
std::string Trimmed(const std::string& name) {
    size_t from = name.find_first_not_of(" \t\r"), to = name.find_last_not_of(" \t\r");
    return from == std::string::npos ? std::string() : name.substr(from, to - from + 1);
}

// The file's bytes without every section named `album`, told apart here on
// their own: a header is a line that begins with "[" (after blanks, tabs and
// CRs) and has a "]" later; its name is what stands between the "[" and the
// last "]", blanks, tabs and CRs around it dropped.
std::string WithoutSections(const std::string& bytes, const std::string& album) {
    std::string kept;
    size_t start = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        kept = "\xEF\xBB\xBF";
        start = 3;
    }
    bool dropping = false;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        std::string line = bytes.substr(start, end - start);
        size_t first = line.find_first_not_of(" \t\r\n");
        size_t close = line.rfind(']');
        if (first != std::string::npos && line[first] == '[' && close != std::string::npos && close > first) {
            dropping = SameIgnoringAsciiCase(Trimmed(line.substr(first + 1, close - first - 1)), album);
        }
        if (!dropping) kept += line;
        start = end;
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The system's own files facility; nothing else is reached.
    static hinatamado::testing::SubstitutePlatform platform;
    FuzzedDataProvider in(data, size);
    std::string album = in.ConsumeRandomLengthString(24);
    std::vector<PictureEntry> entries(in.ConsumeIntegralInRange<size_t>(0, 6));
    for (PictureEntry& entry : entries) {
        entry.path = in.ConsumeRandomLengthString(40);
        entry.schedule = in.ConsumeRandomLengthString(24);
    }
    std::string key = in.ConsumeRandomLengthString(12);
    std::string value = in.ConsumeRandomLengthString(24);
    const std::string before = in.ConsumeRemainingBytesAsString();

    Check(hinatamado::IniDocument::Parse(before).Serialize() == before, "a file parses and writes back unchanged");

    const std::string file = Folder() + "/QOVA.ini";
    WriteBytes(file, before);
    Check(hinatamado::ReadAlbum(album, file) == AlbumKeyByKey(album, file), "one-pass read equals key-by-key read");

    if (hinatamado::WriteAlbum(album, entries, file)) {
        const std::string after = ReadBytes(file);
        Check(hinatamado::ReadAlbum(album, file) == entries, "a stored album reads back as stored");
        Check(AlbumKeyByKey(album, file) == entries, "a stored album reads back key by key as stored");
        // The album's section is its name without the blanks around it.
        const std::string section = Trimmed(album);
        std::string kept = WithoutSections(before, section);
        if (entries.empty()) {
            Check(after == kept, "an empty album only removes its sections");
        } else {
            Check(after.compare(0, kept.size(), kept) == 0, "the other lines stay as they were, in order");
            std::string rest = after.substr(kept.size());
            // A last line without its line break gets one before the album.
            bool keptLines = kept.size() > (kept.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3u : 0u);
            if (keptLines && kept.back() != '\n') rest.erase(0, rest.find('\n') + 1);
            Check(rest.compare(0, section.size() + 2, "[" + section + "]") == 0, "the album follows the other lines");
        }
    } else {
        Check(ReadBytes(file) == before, "a refused store leaves the file as it was");
    }

    const std::string beforeKey = ReadBytes(file);
    if (hinatamado::WriteIni(album, key, value, file))
        Check(hinatamado::ReadIni(album, key, "\x01missing", file) == value, "a stored key reads back as stored");
    else
        Check(ReadBytes(file) == beforeKey, "a refused key leaves the file as it was");
    return 0;
}
