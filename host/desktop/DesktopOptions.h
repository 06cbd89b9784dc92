#pragma once
// The ink-parlour command line: one table of options, from which the parser, --help and the manual page
// are all made, so none of them can leave an option out.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DesktopOptions {
    bool headless = false;
    bool fixedStep = false;   // implied by headless
    bool trace = false;
    bool videoFail = false;   // the simulated rewarded video fails instead of paying out
    bool drawShotsOnly = false;  // headless: frames nobody looks at are stepped but not drawn
    bool help = false;
    bool version = false;
    std::string assetsDir;    // empty: look next to the program
    std::string dataDir;      // empty: $XDG_DATA_HOME/ink-parlour
    std::string galleryDir;   // empty: "gallery" in the data directory
    std::string scriptFile;
    std::string frameTimesFile;  // each frame's length goes there, one line a frame
    std::string screenshotDir = ".";
    bool screenshotDirGiven = false;
    std::optional<uint32_t> seed;
    std::optional<std::time_t> now;
    std::optional<long> frames;
    int autoplayLevels = 0;   // the player bot plays this many levels; 0: the player plays
    int windowWidth = 0;      // 0: 3:4 fitting the screen
    int windowHeight = 0;
};

struct DesktopOption {
    std::string name;         // "--seed"
    std::string shortName;    // "-h", or empty
    std::string value;        // what the value is called ("N", "DIR"); empty for a flag
    std::string help;         // one line, as --help and the manual page show it
    // Takes the value (empty for a flag); false when it is not a valid one.
    std::function<bool(DesktopOptions&, const std::string&)> set;
};

// Every option the program takes, in the order --help lists them.
const std::vector<DesktopOption>& desktopOptionTable();

// Fills `out` from the arguments; on a bad one returns false with a message naming it.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& out, std::string& error);
std::string desktopUsage();
// "ink-parlour 1.2.3"
std::string desktopVersionLine();
// The manual page (section 6) in roff, listing every option of the table.
std::string desktopManPage();
