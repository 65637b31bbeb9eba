#pragma once
#include <cstdint>
#include <string>

#include "core/Startup.h"
#include "core/Texts.h"
#include "platform/Status.h"

namespace hinatamado {

// Path of a shell special folder (a CSIDL_ number) ending in the path
// separator, "" when the shell does not know it.
std::string GetSpecialFolderPath(int32_t csidl);

// The start-up entry: the Startup folder, the program title, the system's
// shortcut extension.
std::string StartupShortcutPath();

// Writes a shortcut; true when it was written. Any failure after the
// arguments are checked is shown in a warning box.
bool CreateShortcut(const std::string& linkPath, const std::string& targetPath, const std::string& workingDirectory,
                    const std::string& arguments, const std::string& iconPath, int32_t iconIndex,
                    int32_t showCommand, int32_t hotKey);

// Whether the start-up entry is there and starts this executable (a copy
// of the program in another folder may have made it to start itself).
bool StartupEntryStartsThisProgram();

// Stores the selected album index, then creates or removes the start-up
// entry, and with it schedules or removes the next timed run. The status is
// that of storing the index; `scheduled`, when given, gets that of the
// scheduling (Ok when there was none to make).
Status SaveState(int16_t selectedAlbum, bool startupWanted, Status* scheduled = nullptr);

}  // namespace hinatamado
