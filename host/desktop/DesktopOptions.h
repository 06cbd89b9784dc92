#pragma once
// The ink-parlour command line.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

struct DesktopOptions {
    bool headless = false;
    bool fixedStep = false;   // implied by headless
    bool trace = false;
    bool videoFail = false;   // the simulated rewarded video fails instead of paying out
    bool drawShotsOnly = false;  // headless: frames nobody looks at are stepped but not drawn
    bool help = false;
    std::string assetsDir;    // empty: look next to the program
    std::string dataDir;      // empty: $XDG_DATA_HOME/ink-parlour
    std::string scriptFile;
    std::string screenshotDir = ".";
    std::optional<uint32_t> seed;
    std::optional<std::time_t> now;
    std::optional<long> frames;
    int windowWidth = 0;      // 0: 3:4 fitting the screen
    int windowHeight = 0;
};

// Fills `out` from the arguments; on a bad one returns false with a message naming it.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& out, std::string& error);
const char* desktopUsage();
