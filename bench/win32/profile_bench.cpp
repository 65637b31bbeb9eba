// The settings store on Windows against the system's own profile functions
// used key by key, as a program built on them stores and reads an album:
// delete the section, write keys 1..N one call each; read key after key up
// to the end marker. Run under Wine: scripts/bench-windows.sh
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FastestRun.h"
#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace {

using namespace hinatamado;
using platform::win32::Wide;

std::vector<PictureEntry> Album(int size) {
    std::vector<PictureEntry> entries;
    for (int i = 0; i < size; ++i)
        entries.push_back({"C:\\Users\\user\\Pictures\\写真\\旅行\\picture-" + std::to_string(i) + (i % 2 ? ".jpg" : ".bmp"),
                           i % 4 ? "" : "12/25,9-17,0/1/1/1/1/1/0"});
    return entries;
}

using bench::Seconds;

// Text that cannot be converted becomes an empty string instead of stopping the run.
std::string Ansi(const std::string& text) { return platform::win32::ToAnsi(text).value_or(""); }

// A null key deletes the whole section, so no keys of an earlier, longer album remain; entry 0
// then goes under key 1.
void ProfileStore(const std::string& file, const std::vector<PictureEntry>& entries) {
    std::string section = Ansi("旅行"), path = Ansi(file);
    WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path.c_str());
    for (size_t i = 0; i < entries.size(); ++i)
        WritePrivateProfileStringA(section.c_str(), std::to_string(i + 1).c_str(), Ansi(FormPictureEntry(entries[i])).c_str(),
                                   path.c_str());
}

// Asks for keys 1, 2, 3 and so on, with "@" as the default returned for a missing key. An album of
// 1000 entries thus takes 1001 calls, and a gap in the numbering would end the count early.
size_t ProfileRead(const std::string& file) {
    std::string section = Ansi("旅行"), path = Ansi(file);
    size_t count = 0;
    for (int n = 1;; ++n) {
        // Room for 255 bytes and the terminator; the profile function cuts longer values short.
        char buffer[256];
        GetPrivateProfileStringA(section.c_str(), std::to_string(n).c_str(), "@", buffer, sizeof buffer, path.c_str());
        if (std::string(buffer) == "@") break;
        ++count;
    }
    return count;
}

}  // namespace

int main() {
    auto native = platform::CreateNativePlatform();
    // The platform is installed before the first settings call and taken out again at the end,
    // while the object that native owns still exists.
    platform::Install(native.get());
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    // GetTempPathW ends its path with a backslash, so the name is appended directly; the process
    // id keeps simultaneous runs apart.
    std::string folder = platform::win32::Utf8(temporary) + "hinatamado-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(Wide(folder).c_str(), nullptr);
    // Separate files, so neither way of storing has to read or rewrite the other's data.
    std::string ours = folder + "\\QOVA.ini", theirs = folder + "\\profile.ini";
    WriteAlbumNames({"標準", "旅行"}, ours);

    std::printf("%-8s %14s %14s %14s %14s %10s %10s\n", "entries", "store (ms)", "read (ms)", "profile store",
                "profile read", "store x", "read x");
    for (int size : {1000, 4000, 10000, 100000}) {
        auto entries = Album(size);
        // The largest album is timed once, the others as the fastest of three runs.
        int runs = size >= 100000 ? 1 : 3;
        double store = Seconds([&] { WriteAlbum("旅行", entries, ours); }, runs);
        // Reads what the line above stored, so the order of the two matters.
        double read = Seconds([&] { ReadAlbum("旅行", ours); }, runs);
        if (size <= 4000) {
            // Quadratic: every call reads and rewrites the whole file.
            double profileStore = Seconds([&] { ProfileStore(theirs, entries); }, 1);
            // Needs the section that ProfileStore has just written. The ratios printed below
            // divide the profile time by the store's own: 500 ms against 2 ms shows as 250x.
            double profileRead = Seconds([&] { ProfileRead(theirs); }, 1);
            std::printf("%-8d %14.2f %14.2f %14.1f %14.1f %9.0fx %9.0fx\n", size, store * 1e3, read * 1e3,
                        profileStore * 1e3, profileRead * 1e3, profileStore / store, profileRead / read);
        } else {
            std::printf("%-8d %14.2f %14.2f %14s %14s %10s %10s\n", size, store * 1e3, read * 1e3, "-", "-", "-", "-");
        }
    }
    // The files go first, because RemoveDirectoryW removes only an empty folder.
    DeleteFileW(Wide(ours).c_str());
    DeleteFileW(Wide(ours + ".lock").c_str());
    DeleteFileW(Wide(theirs).c_str());
    RemoveDirectoryW(Wide(folder).c_str());
    platform::Install(nullptr);
    return 0;
}
