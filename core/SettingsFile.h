#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace hinatamado {

// Full path of the settings file in use; set once by Main.
extern std::string IniFile;

inline constexpr const char* kSettingsFileName = "QOVA.ini";
inline constexpr const char* kGeneralSection = "QOVA";
inline constexpr const char* kDefaultAlbum = "標準";

// The settings file beside the executable when one is there or the folder can
// be written, otherwise hinatamado/QOVA.ini in the user's configuration folder.
std::string LocateSettingsFile();

// One value, read whole; `defaultValue` when the file, section or key is
// missing (or the file cannot be read). Names match without regard to case.
std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue,
                    const std::string& file);
// Sets one key, replacing an existing one where it stands. Every store
// rewrites the file atomically under the file's own lock; every line it does
// not change keeps its bytes.
Status WriteIni(const std::string& section, const std::string& key, const std::string& value,
                const std::string& file);
Status DeleteIniSection(const std::string& section, const std::string& file);

struct PictureEntry {
    std::string path;
    std::string schedule;  // "" when the picture has none
    bool operator==(const PictureEntry&) const = default;
};

// Splits a stored entry at its first "<<".
PictureEntry SplitPictureEntry(const std::string& value);
// The stored form: path, then "<<" and the schedule when there is one.
std::string FormPictureEntry(const PictureEntry& entry);

// The album names of "Groups" (default one album "標準"), as written there.
// A name selects its section as the profile functions look it up, without
// the blanks around it: "Groups= 標準 , 夏休み " selects [標準] and [夏休み].
std::vector<std::string> ReadAlbumNames(const std::string& file = IniFile);
Status WriteAlbumNames(const std::vector<std::string>& names, const std::string& file = IniFile);
// The raw text of "Select" (default "0").
std::string ReadSelectedIndexText(const std::string& file = IniFile);
Status WriteSelectedIndex(int32_t index, const std::string& file = IniFile);

// "Monitors": 1 gives each monitor its own picture; absent, 0 or anything
// else one picture for all.
bool ReadMonitorsSwitch(const std::string& file = IniFile);
Status WriteMonitorsSwitch(bool on, const std::string& file = IniFile);

// The name of the section an album name selects.
std::string AlbumSection(const std::string& album);
// The entries of an album, keys "1", "2", ... up to the first missing key or
// "@", in one pass over the file.
std::vector<PictureEntry> ReadAlbum(const std::string& album, const std::string& file = IniFile);
// Replaces the album's section with keys 1..N in one rewrite; no section when
// `entries` is empty.
Status WriteAlbum(const std::string& album, const std::vector<PictureEntry>& entries,
                  const std::string& file = IniFile);

// Why a picture path cannot be stored ("" when it can): a "<<" or a final
// "<" would cut the path where it is read back, a line break would end it,
// and "@" alone would end the album.
std::string PicturePathProblem(const std::string& path);

// Why an album name cannot be stored ("" when it can): names the file format
// cannot hold, and the general section's name.
std::string AlbumNameProblem(const std::string& name);

}  // namespace hinatamado
