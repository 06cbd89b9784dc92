// Judges a run of the player bot from what it printed (the trace and its summary lines) and the save it
// left: the coins add up, the levels open one after the other, each season's cleared popup comes once,
// every category opens by its day, page turns stay inside their books, and nothing the game asked for was
// missing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct SeasonFigures {
    int levels = 0;
    int customers = 0;
    int coins = 0;
    int wishes = 0;
    long frames = 0;
    double gameSeconds = 0;
};

struct PlayAudit {
    std::vector<std::string> faults;      // empty when the run is sound
    std::map<int, SeasonFigures> seasons;  // from the bot's level lines
    int levels = 0;
    int coins = 0;                         // the balance the trace ends on
};

// `lines`: everything one run printed, in order. `save`: the save's keys and values as text after it.
// `startCoins`: the balance before the run; nothing for a clean save, whose first-install write of 100
// starts the ledger.
PlayAudit AuditPlay(const std::vector<std::string>& lines, const std::map<std::string, std::string>& save,
                    std::optional<int> startCoins = std::nullopt);

// The keys and values of the save in `dataDir`, as the game reads them back as text.
std::map<std::string, std::string> ReadSave(const std::string& dataDir);
