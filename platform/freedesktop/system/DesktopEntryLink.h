#pragma once
// The start-up link as a freedesktop Desktop Entry file.
#include <memory>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace hinatamado::platform::freedesktop {

// Value of an Exec key that runs exactly `argv` (the program first), in the
// key file's escaped form: arguments with reserved characters are quoted,
// "%" is doubled, and the general string escaping comes on top.
std::string DesktopEntryExecValue(const std::vector<std::string>& argv);

// A string value in the key file's escaped form.
std::string DesktopEntryStringValue(const std::string& text);

// Words of a command line: blanks separate them, "..." keeps blanks within one.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The program a desktop entry's Exec key starts, read back from the entry's
// text as DesktopEntryExecValue wrote it (through env when it did); "" when
// the entry has no such key.
std::string DesktopEntryProgram(const std::string& entryText);

std::unique_ptr<ShellLink> CreateDesktopEntryLink();

}  // namespace hinatamado::platform::freedesktop
