/*
 * Registers the program to run at logon through a shortcut in the Startup folder and keeps the
 * timed run in step with that shortcut. SaveState drives the rest: CreateShortcut has FillAndSave
 * write the link, and only a written link leads to scheduling the next run. The check for an
 * existing entry goes through the same two path builders as the writing, so both sides compare
 * like with like. Nothing is cached here; every call asks the current platform afresh.
 */
#include "shell/StartupRegistration.h"

#include <iostream>

#include "core/FollowChange.h"
#include "core/SettingsFile.h"
#include "core/StringHelpers.h"
#include "platform/Platform.h"
#include "platform/SystemConventions.h"

namespace hinatamado {
namespace {

// The link's own name: its file name without the shortcut extension.
std::string LinkName(const std::string& linkPath) {
    std::string name = FileNamePart(linkPath);
    std::string extension = platform::kShortcutExtension;
    // The strict comparison keeps a name that is nothing but the extension whole, so stripping
    // never yields an empty name. The match is case-sensitive.
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return name;
}

// Each step runs only while the status is still good, so the first failure is the one returned.
// Empty optional texts are skipped and leave the link's own defaults in place.
Status FillAndSave(platform::ShellLink& link, const std::string& linkPath, const std::string& targetPath,
                   const std::string& workingDirectory, const std::string& arguments, const std::string& iconPath,
                   int32_t iconIndex, int32_t showCommand, int32_t hotKey) {
    Status status = link.SetPath(targetPath);
    if (status && !workingDirectory.empty()) status = link.SetWorkingDirectory(workingDirectory);
    if (status && !arguments.empty()) status = link.SetArguments(arguments);
    if (status && !iconPath.empty()) status = link.SetIconLocation(iconPath, iconIndex);
    // Only the low 16 bits count as the hot key: 0x10041 is set as 0x0041.
    if (status) status = link.SetHotkey(static_cast<uint16_t>(hotKey & 0xFFFF));
    if (status) status = link.SetShowCmd(showCommand);
    if (status) status = link.SetDisplayName(LinkName(linkPath));
    if (status) status = link.Resolve(platform::SLR_UPDATE);
    // Up to here nothing has been written, so a failure in filling the link leaves the disk
    // untouched.
    if (!status) return status;

    // Staged beside the destination and renamed over it, so an existing link
    // is replaced only by a complete new one.
    auto& current = platform::Current();
    std::string staging = current.shell().CreateStagingFile(linkPath, status);
    if (!status) return status;
    status = link.Save(staging);
    if (status) status = current.files().Rename(staging, linkPath);
    // Covers a failed save and a failed rename alike; the status returned stays that of the
    // failure, not of this removal.
    if (!status) current.files().Remove(staging);
    return status;
}

}  // namespace

std::string GetSpecialFolderPath(int32_t csidl) {
    std::string path = platform::Current().shell().SpecialFolderPath(csidl);
    return path.empty() ? std::string() : AddBackslash(path);
}

// Without a known Startup folder there is no entry: a bare file name would
// land in whatever the current directory happens to be.
std::string StartupShortcutPath() { return StartupEntryPath(); }

bool CreateShortcut(const std::string& linkPath, const std::string& targetPath, const std::string& workingDirectory,
                    const std::string& arguments, const std::string& iconPath, int32_t iconIndex,
                    int32_t showCommand, int32_t hotKey) {
    // Refused without a box. SaveState counts on this when no Startup folder is known: the path is
    // then empty, and no run is scheduled.
    if (targetPath.empty() || linkPath.empty()) return false;
    auto& current = platform::Current();
    Status status;
    {
        // The inner block releases the link object before a warning box can open and wait for the
        // user.
        std::unique_ptr<platform::ShellLink> link = current.shell().CreateShellLink(status);
        // Turns a null link into a failure, so the dereference below has an object.
        if (status && !link) status = Status::Failure("the shell link object is not available");
        if (status)
            status = FillAndSave(*link, linkPath, targetPath, workingDirectory, arguments, iconPath, iconIndex,
                                 showCommand, hotKey);
    }
    if (!status) {
        current.dialogs().MessageBox(0, status.message(), kProgramTitle,
                                     platform::MB_ICONEXCLAMATION | platform::MB_OK);
        return false;
    }
    return true;
}

namespace {

std::string ThisProgram() {
    auto& process = platform::Current().process();
    return AddBackslash(process.ExecutableFolder()) + process.ExecutableBaseName() + platform::kExecutableExtension;
}

}  // namespace

bool StartupEntryStartsThisProgram() {
    const std::string linkPath = StartupShortcutPath();
    return !linkPath.empty() && platform::Current().files().Exists(linkPath) &&
           platform::Current().shell().LinkStarts(linkPath, ThisProgram());
}

// A failure to store the index does not stop the start-up work; it is only carried to the return.
Status SaveState(int16_t selectedAlbum, bool startupWanted, Status* scheduled) {
    Status stored = WriteSelectedIndex(selectedAlbum);
    std::string linkPath = StartupShortcutPath();
    auto& current = platform::Current();
    if (startupWanted) {
        std::string folder = AddBackslash(current.process().ExecutableFolder());
        std::string target = ThisProgram();
        if (CreateShortcut(linkPath, target, folder, "/start", "", 0, 0, 0)) {
            Status followed = ScheduleNextFollow(std::cerr);
            // Assigned on this path only; otherwise the caller's value stays as it was.
            if (scheduled) *scheduled = followed;
        }
    } else {
        if (!linkPath.empty()) current.files().Remove(linkPath);  // most often there is none: nothing to tell
        // Runs even when no entry path is known, so switching off also ends the timed runs.
        CancelNextFollow();
    }
    return stored;
}

}  // namespace hinatamado
