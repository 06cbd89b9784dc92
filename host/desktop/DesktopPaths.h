#pragma once
// Where the desktop program finds its assets and keeps the save.

#include <string>
#include <vector>

// $XDG_DATA_HOME/ink-parlour, else ~/.local/share/ink-parlour; empty when neither is known.
std::string defaultDataDir();
// The folder holding the running program.
std::string programDir();
// Asset folders to try, in order: next to the program, the build tree's, then the installed one.
std::vector<std::string> defaultAssetDirs();
