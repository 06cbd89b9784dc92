// Judges a run of the player bot from what it printed (the trace and its summary lines) and the save it
// left: the coins add up, the levels open one after the other, each season's cleared popup comes once,
// every category opens by its day, page turns stay inside their books and reach every spread of each
// book opened, free-coin videos are watched only while the coins fall short of a season, and nothing the
// game asked for was missing.
#pragma once

#include <map>
#include <optional>
#include <set>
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

// One kind of design book (a category's, or the book of styles of a letter or digit) over the run.
struct BookFigures {
    int spreads = 0;        // from its design count, four to a spread
    int opened = 0;
    std::set<int> reached;  // the spread it opens at and every spread a turn ended on
};

struct PlayAudit {
    std::vector<std::string> faults;      // empty when the run is sound
    std::map<int, SeasonFigures> seasons;  // from the bot's level lines
    int levels = 0;
    int coins = 0;                         // the balance the trace ends on
    std::map<std::pair<int, int>, BookFigures> books;  // by (category, designs)
    int freeCoinVideos = 0;                // free-coin videos that paid
    int freeCoins = 0;                     // what they paid
    std::vector<int> seasonsBought;
};

// `lines`: everything one run printed, in order. `save`: the save's keys and values as text after it.
// `startCoins`: the balance before the run; nothing for a clean save, whose first-install write of 100
// starts the ledger.
PlayAudit AuditPlay(const std::vector<std::string>& lines, const std::map<std::string, std::string>& save,
                    std::optional<int> startCoins = std::nullopt);

// The keys and values of the save in `dataDir`, as the game reads them back as text.
std::map<std::string, std::string> ReadSave(const std::string& dataDir);
