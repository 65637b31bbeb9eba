#pragma once
#include <string>
#include <vector>

#include "platform/Status.h"

namespace hinatamado::platform::freedesktop {

// The user's home folder: $HOME when it is an absolute path, else the home
// folder of the account the process acts as; "" when neither is known.
std::string HomeFolder();

// $XDG_CONFIG_HOME when absolute (relative values do not count, as the base
// directory rules say), else HOME/.config; "" without a home.
std::string ConfigHome();

// $XDG_DATA_HOME when absolute, else HOME/.local/share; "" without a home.
std::string DataHome();

// The system's configuration folders, most important first: the absolute
// entries of $XDG_CONFIG_DIRS, else /etc/xdg.
std::vector<std::string> ConfigDirs();

// The folder that user-dirs.dirs `text` assigns to `name` (as
// "XDG_PICTURES_DIR"), read as a shell reads the file, "$HOME" standing for
// `home`; the last assignment counts. "" when none is written in the form
// xdg-user-dirs uses: NAME="$HOME/relative" or NAME="/absolute".
std::string UserDirsFolder(const std::string& text, const std::string& name, const std::string& home);

// The user's pictures folder: XDG_PICTURES_DIR of
// CONFIG_HOME/user-dirs.dirs when it names an existing folder, else the home
// folder; "" without a home.
std::string PicturesFolder();

// $XDG_STATE_HOME when absolute, else HOME/.local/state; "" without a home.
std::string StateHome();

// $XDG_CACHE_HOME when absolute, else HOME/.cache; "" without a home.
std::string CacheHome();

// Creates `path` and every missing folder above it. Folders the program makes
// hold one user's settings, so they are private to that user (0700).
Status CreateFolderChain(const std::string& path);

// Opens the program's own folder in the base folder `base` (the user's own
// arrangement, made when missing, links and all) and sets `folder` to its
// path; `what` names what it is for, in a failure. The program's folder is
// made (0700) when missing and opened without following a link in its place,
// which could lead to a folder of someone else's files, and only when it is
// the user's own; -1 with `failure` set otherwise.
int OpenProgramFolder(const std::string& base, const std::string& what, std::string& folder, std::string& failure);

}  // namespace hinatamado::platform::freedesktop
