/*
 * Replays the printed lines of a bot run once, in order, and collects figures and faults in a
 * single PlayAudit. Store lines move the coin balance and record the keys written, while game
 * lines supply the reasons for those changes and the levels, books and purchases. Order faults are
 * found during the pass. Totals that need the whole run, such as the ledger, the popups and the
 * spreads reached, are compared after it, together with the save. The save map can come from
 * ReadSave, which must look up the same key names that the audit expects.
 */
#include "PlayAudit.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "autoplay/GameLine.h"
#include "engine/store/KeyValueStore.h"
#include "selection/CategorySelectionView.h"

namespace {

constexpr int kSeasons = 4;
constexpr int kDays = 20;
constexpr int kSeasonPrice = 500;

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// "store KEY=VALUE" taken apart.
bool storeLine(const std::string& line, std::string& key, std::string& value) {
    // The prefix is six characters and holds no '=', so eq - 6 cannot wrap below zero. For "store
    // GameCoin=120" the '=' is at 14, which gives the eight characters of the key and then "120".
    // Splitting at the first '=' leaves any later one in the value.
    if (!startsWith(line, "store ")) return false;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = line.substr(6, eq - 6);
    value = line.substr(eq + 1);
    return true;
}

std::string levelKey(int season, int day) {
    return "LevelUnlocked_" + std::to_string(season) + "_" + std::to_string(day);
}

// The fields of an "autoplay level key=value ..." line.
std::map<std::string, std::string> fieldsOf(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const size_t eq = word.find('=');
        // Words without '=', such as the leading "autoplay level", are skipped, and a repeated key
        // keeps its last value.
        if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

}  // namespace

PlayAudit AuditPlay(const std::vector<std::string>& lines, const std::map<std::string, std::string>& save,
                    std::optional<int> startCoins) {
    PlayAudit audit;
    // Faults past the fortieth are dropped, but the list never becomes empty again, so the cap
    // cannot turn a failed run into a passed one.
    auto fault = [&audit](const std::string& text) {
        // One fault repeated over eighty levels says no more than once.
        if (audit.faults.size() < 40) audit.faults.push_back(text);
    };

    // The coin ledger: every change of the balance is one pay-out, season purchase, free-coin reward or
    // level taken back, in the order the trace shows them.
    std::optional<int> balance = startCoins;
    // Store lines fill changes and game lines fill causes. They are compared only after the loop,
    // because a balance may be written after the line that explains it.
    std::vector<int> changes, causes;
    // Levels in order, each opening the next.
    std::optional<std::pair<int, int>> previous;
    std::string unlockDue;                 // the key the last completed level must open
    std::set<std::string> opened;          // LevelUnlocked keys written true
    std::set<std::string> categoriesNow;   // CategoryUnlock keys written 1 during the level being played
    std::map<int, int> clearedPopups;      // season → how often its cleared popup came
    std::map<int, int> clearedKeys;        // season → writes of CongratulationPopupOpen<season>=true
    std::set<int> cleared;                 // seasons whose last level was completed
    bool finished = false;
    BookFigures* book = nullptr;           // the design book last opened
    std::string bookName;

    for (const std::string& line : lines) {
        std::string key, value;
        // Every store line ends in a continue, so the summary and game checks below never see one.
        if (storeLine(line, key, value)) {
            if (key == "GameCoin") {
                int coins = 0;
                try {
                    // stoi throws on text that does not start with a number or does not fit an
                    // int. The balance then keeps its old value, and the next change is measured
                    // from the last amount that could be read.
                    coins = std::stoi(value);
                } catch (...) {
                    fault("GameCoin written as " + value);
                    continue;
                }
                if (coins < 0) fault("the balance went below zero: " + line);
                // Without a starting balance the first write only sets one: writes of 100 and then
                // 150 give the single change +50. Later writes all count, so repeating the same
                // balance adds a 0 that needs a cause of 0.
                if (balance) changes.push_back(coins - *balance);
                else if (coins != 100) fault("a clean save starts with " + value + " coins, not 100");
                balance = coins;
            } else if (startsWith(key, "LevelUnlocked_") && value == "true") {
                opened.insert(key);
            } else if (startsWith(key, "CategoryUnlock") && value == "1") {
                categoriesNow.insert(key);
            } else if (startsWith(key, "CongratulationPopupOpen") && value == "true") {
                // 23 is the length of "CongratulationPopupOpen", so atoi reads the season number
                // that follows it.
                ++clearedKeys[std::atoi(key.c_str() + 23)];
            }
            continue;
        }
        if (startsWith(line, "autoplay gave up")) fault(line);
        if (startsWith(line, "autoplay total ")) finished = true;
        for (const char* missing : {"log textures missing", "log textures cannot decode", "log audio missing",
                                    "log audio cannot decode", "log particles cannot read", "log fonts missing",
                                    "log fonts cannot open"})
            if (startsWith(line, missing)) fault("reported missing: " + line);
        if (startsWith(line, "autoplay level ")) {
            // The map is not const because operator[] adds an empty string for an absent field,
            // which then counts as 0.
            auto f = fieldsOf(line);
            SeasonFigures& s = audit.seasons[std::atoi(f["season"].c_str())];
            ++s.levels;
            s.customers += std::atoi(f["customers"].c_str());
            s.coins += std::atoi(f["coins"].c_str());
            s.wishes += std::atoi(f["wishes"].c_str());
            s.frames += std::atol(f["frames"].c_str());
            s.gameSeconds += std::atof(f["seconds"].c_str());
            continue;
        }

        auto game = GameLine::parse(line);
        if (!game) continue;
        // A page turn stays inside its book (four designs to a spread) and takes its 37 frames.
        if (game->event == "book") {
            const int category = game->number("category"), designs = game->number("designs");
            // Opening the same category and design count again adds to one entry. A std::map does
            // not move its elements on insertion, so the pointer stays valid while other books are
            // added.
            book = &audit.books[{category, designs}];
            // Rounds up: 9 designs need (9 + 3) / 4 = 3 spreads. Even a book without designs has
            // one, spread 0, which counts as reached on opening.
            book->spreads = std::max(1, (designs + 3) / 4);
            ++book->opened;
            book->reached.insert(0);
            bookName = "category " + std::to_string(category) + "'s book of " + std::to_string(designs) + " designs";
        }
        if (game->event == "turn") {
            // Spreads count from 0, so a book of 3 accepts 0 to 2. A bad turn is reported and does
            // not mark its spread as reached.
            const int spread = game->number("spread", -1);
            if (!book || spread < 0 || spread >= book->spreads || game->number("frames") != 37)
                fault((book ? bookName : std::string("a book never opened")) + " turned badly: " + line);
            else
                book->reached.insert(spread);
        }
        if (game->event == "free-coins") {
            ++audit.freeCoinVideos;
            audit.freeCoins += game->number("coins");
            // The balance is written after the reward's line: what it shows is what the player had.
            if (balance && *balance >= kSeasonPrice)
                fault("a free-coin video was watched with " + std::to_string(*balance) + " coins, enough for a season");
        }
        if (game->event == "bought") audit.seasonsBought.push_back(game->number("season"));
        if (game->event == "season-cleared") ++clearedPopups[game->number("season")];
        // Causes carry the sign of the balance change, so a purchase for 500 must match a change
        // of -500. They are compared position by position, so the order of these pushes matters.
        if (game->event == "paid" || game->event == "free-coins") causes.push_back(game->number("coins"));
        if (game->event == "bought" || game->event == "taken-back") causes.push_back(-game->number("coins"));
        if (game->event != "level-complete") continue;

        const int season = game->number("season"), day = game->number("day");
        const std::string where = "season " + std::to_string(season) + " day " + std::to_string(day);
        ++audit.levels;
        // The first completed level has nothing before it to compare with, so a run may start at
        // any level. After season 1 day 20 the next must be season 2 day 1.
        if (previous) {
            const auto [s, d] = *previous;
            const std::pair<int, int> next = d < kDays ? std::pair{s, d + 1} : std::pair{s + 1, 1};
            if (std::pair{season, day} != next) fault(where + " was completed after season " + std::to_string(s) +
                                                      " day " + std::to_string(d));
        }
        // Moves on even after a fault, so one jump is reported once and not again for each level
        // that follows.
        previous = {season, day};
        // The next level opens as the last customer leaves, by the time the next level ends.
        if (!unlockDue.empty() && !opened.count(unlockDue)) fault("a completed level did not open " + unlockDue);
        // Day 20 makes day 21 of the same season due, not day 1 of the next one.
        unlockDue = levelKey(season, day + 1);
        if (day == kDays) cleared.insert(season);
        // Day d offers the season's first d + 2 categories, opened for good.
        for (int j = 1; j <= std::min(day + 2, CategorySelectionView::kShown); ++j) {
            // The loop counts positions within the season, and CategoryNumber turns each into the
            // number used in the key. Day 1 looks at positions 1 to 3, as far as kShown allows.
            const std::string category = "CategoryUnlock" + std::to_string(CategorySelectionView::CategoryNumber(season, j));
            if (!categoriesNow.count(category)) fault(where + " did not offer " + category);
        }
        // Each level must write its own offers again; those of an earlier level do not count for
        // it.
        categoriesNow.clear();
    }

    // No later level follows to trigger this check inside the loop.
    if (!unlockDue.empty() && !opened.count(unlockDue)) fault("the last completed level did not open " + unlockDue);
    if (!finished) fault("the bot did not finish (no \"autoplay total\" line)");
    if (changes != causes) {
        std::ostringstream text;
        text << "the balance changed " << changes.size() << " times, the trace's pay-outs, purchases, rewards and "
             << "levels taken back are " << causes.size();
        // Names only the first difference. If one list is merely longer, as with {50, -500}
        // against {50}, no pair differs and the message gives just the two counts.
        for (size_t i = 0; i < std::min(changes.size(), causes.size()); ++i)
            if (changes[i] != causes[i]) {
                text << "; change " << i + 1 << " is " << changes[i] << " where the trace says " << causes[i];
                break;
            }
        fault(text.str());
    }
    audit.coins = balance.value_or(0);
    const auto savedCoins = save.find("GameCoin");
    // Compared as text, so the save must hold exactly the form that to_string gives.
    if (savedCoins == save.end() || savedCoins->second != std::to_string(audit.coins))
        fault("the save holds " + (savedCoins == save.end() ? std::string("no coins") : savedCoins->second) +
              " coins, the trace ends on " + std::to_string(audit.coins));

    for (int season = 1; season <= kSeasons; ++season) {
        const int popups = clearedPopups.count(season) ? clearedPopups[season] : 0;
        const int keys = clearedKeys.count(season) ? clearedKeys[season] : 0;
        // Only seasons whose day 20 was completed in these lines expect a popup. One cleared in an
        // earlier run expects none, and neither its popup nor its key may come again.
        const int expected = cleared.count(season) ? 1 : 0;
        if (popups != expected || keys != expected)
            fault("season " + std::to_string(season) + "'s cleared popup came " + std::to_string(popups) +
                  " times (" + std::to_string(keys) + " writes of its key), not " + std::to_string(expected));
    }
    // Every spread of every book opened was turned to at least once.
    for (const auto& [kind, b] : audit.books)
        for (int spread = 0; spread < b.spreads; ++spread)
            if (!b.reached.count(spread))
                fault("category " + std::to_string(kind.first) + "'s book of " + std::to_string(kind.second) +
                      " designs, opened " + std::to_string(b.opened) + " times, never showed spread " +
                      std::to_string(spread));
    // What was opened stays open in the save.
    for (const std::string& key : opened) {
        const auto it = save.find(key);
        if (it == save.end() || it->second != "true") fault("the save lost " + key);
    }
    return audit;
}

std::map<std::string, std::string> ReadSave(const std::string& dataDir) {
    eng::KeyValueStore store;
    std::map<std::string, std::string> values;
    // A store that cannot be opened gives an empty map, which AuditPlay reports as a save with no
    // coins.
    if (!store.open(dataDir)) return values;
    // The store has no listing: the keys a run can write are the ones the audit looks at.
    for (const char* key : {"GameCoin", "FirstInstall"})
        if (store.hasKey(key)) values[key] = store.getString(key);
    for (int season = 1; season <= kSeasons; ++season) {
        // Goes one day past the last, because completing day 20 makes the key of day 21 due and
        // the audit looks for it in the save.
        for (int day = 1; day <= kDays + 1; ++day)
            if (store.hasKey(levelKey(season, day))) values[levelKey(season, day)] = store.getString(levelKey(season, day));
        const std::string popup = "CongratulationPopupOpen" + std::to_string(season);
        if (store.hasKey(popup)) values[popup] = store.getString(popup);
        const std::string unlock = "SeasonUnlock" + std::to_string(season);
        if (store.hasKey(unlock)) values[unlock] = store.getString(unlock);
    }
    return values;
}
