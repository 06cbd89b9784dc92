#pragma once
// Where the desktop program finds its assets, keeps the save and puts the screenshots F12 takes.

#include <ctime>
#include <string>
#include <vector>

// $XDG_DATA_HOME/ink-parlour, else ~/.local/share/ink-parlour; empty when neither is known.
std::string defaultDataDir();
// The folder holding the running program.
std::string programDir();
// Asset folders to try, in order: next to the program, the build tree's (when the program is in one), then
// the installed one.
std::vector<std::string> defaultAssetDirs();

// The pictures folder a user-dirs.dirs file names (XDG_PICTURES_DIR="$HOME/..." or an absolute path; the
// last line setting it wins), with $HOME expanded to `home`. Empty when the file sets none, or sets it
// to anything else: the file is read, never run, so other variables, commands, escapes
// and control characters are refused.
std::string picturesDirFromUserDirs(const std::string& userDirsText, const std::string& home);
// Where F12 saves: "Ink Parlour" in the pictures folder of $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs), else in ~/Pictures. Empty when HOME is not known.
std::string screenshotFolder();
// Creates the folder if needed and a new, empty file in it named after the local time `when`
// ("Ink Parlour 2026-05-04 10-00-00.png", then "... (2).png" and on), never one that exists already.
// Returns its path, or empty when none can be made.
std::string claimScreenshotFile(const std::string& folder, std::time_t when);
