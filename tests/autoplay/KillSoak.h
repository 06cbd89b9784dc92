// The player bot's run killed with SIGKILL over and over on one save, at moments a seed chooses (a line
// number of the program's output, or the moment a finished tattoo goes to the gallery), and after each
// kill the save and the gallery judged: the file passes SQLite's integrity check, every key holds a value
// the game wrote (the last one the trace showed, or for the write in flight the one before it), nothing
// opened is closed again, every picture in the gallery is whole, and the game starts again on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct KillSoakFigures {
    int rounds = 0;
    int kills = 0;              // rounds that ended in the kill rather than by themselves
    int galleryKills = 0;       // of them, killed as a finished tattoo was being written
    int partialsLeft = 0;       // rounds after which a half-written picture lay under its hidden name
    int pictures = 0;           // whole pictures in the gallery at the end
    int levelsOpen = 0;         // levels open in the save at the end
    long linesSeen = 0;         // output lines of all killed runs together
    std::vector<std::string> faults;
};

// `rounds` kills on the save in `dataDir`, each at most `lastLine` lines into its run; `progress` (may be
// empty) hears of each round as it ends.
KillSoakFigures RunKillSoak(const std::string& dataDir, int rounds, uint32_t seed, long lastLine = 1500,
                            const std::function<void(int round, const KillSoakFigures&)>& progress = {});
