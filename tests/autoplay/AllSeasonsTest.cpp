// The short form of the all-seasons soak: the last day of each season, from a save prepared to have that
// season's other days done, judged like the whole run (coins, the next level, the cleared popup once, every
// category of the season offered, nothing missing).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GameRun.h"
#include "PlayAudit.h"
#include "ProgramRun.h"

namespace {

class LastDayOfEachSeason : public ::testing::TestWithParam<int> {};

TEST_P(LastDayOfEachSeason, PlaysAndAddsUp) {
    const int season = GetParam();
    constexpr int kCoins = 300;
    GameSandbox box;
    std::map<std::string, bool> keys = {{"FirstInstall", true}, {"isFirstTimeHintForSeason", true}};
    for (int s = 1; s <= season; ++s) {
        keys["SeasonUnlock" + std::to_string(s)] = true;
        for (int day = 2; day <= (s < season ? 21 : 20); ++day)
            keys["LevelUnlocked_" + std::to_string(s) + "_" + std::to_string(day)] = true;
        if (s < season) keys["CongratulationPopupOpen" + std::to_string(s)] = true;
    }
    box.SeedBools(keys);
    box.SeedInts({{"GameCoin", kCoins}});

    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", std::to_string(season), "--autoplay", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const PlayAudit audit = AuditPlay(run.lines, ReadSave(box.dataDir()), kCoins);
    for (const std::string& fault : audit.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(run.Count("game level-complete season=" + std::to_string(season) + " day=20"), 1) << run.Dump();
    EXPECT_EQ(run.Count("game season-cleared season=" + std::to_string(season)), 1);
    EXPECT_EQ(audit.seasons.size(), 1u);
    EXPECT_EQ(audit.seasons.count(season), 1u);
}

INSTANTIATE_TEST_SUITE_P(Seasons, LastDayOfEachSeason, ::testing::Values(1, 2, 3, 4));

// The judge itself, on made-up runs: a fault of each kind it is there to see.
TEST(PlayAudit, SeesEachKindOfFault) {
    const std::vector<std::string> good = {
        "store GameCoin=100",          "store CategoryUnlock1=1",        "store CategoryUnlock2=1",
        "store CategoryUnlock3=1",     "store GameCoin=109",             "game paid coins=9 extra=0",
        "game level-complete season=1 day=1", "store LevelUnlocked_1_2=true",
        "autoplay level season=1 level=1 customers=1 coins=9 wishes=0 seconds=10.0 frames=600",
        "autoplay total levels=1 customers=1 coins=9 wishes=0 seconds=11.0 frames=660"};
    const std::map<std::string, std::string> save = {{"GameCoin", "109"}, {"LevelUnlocked_1_2", "true"}};
    EXPECT_TRUE(AuditPlay(good, save).faults.empty());
    EXPECT_EQ(AuditPlay(good, save).seasons.at(1).coins, 9);

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::map<std::string, std::string> save;
    };
    auto with = [&](size_t at, const std::string& line) {
        auto lines = good;
        lines[at] = line;
        return lines;
    };
    auto plus = [&](size_t at, const std::string& line) {
        auto lines = good;
        lines.insert(lines.begin() + static_cast<long>(at), line);
        return lines;
    };
    auto without = [&](size_t at) {
        auto lines = good;
        lines.erase(lines.begin() + static_cast<long>(at));
        return lines;
    };
    const Case cases[] = {
        {"a pay-out the balance does not show", with(4, "store GameCoin=110"), {{"GameCoin", "110"}, {"LevelUnlocked_1_2", "true"}}},
        {"a balance change without its cause", without(5), save},
        {"a save that lost the coins", good, {{"GameCoin", "100"}, {"LevelUnlocked_1_2", "true"}}},
        {"a level that opened nothing", without(7), {{"GameCoin", "109"}}},
        {"a category not offered", without(3), save},
        {"a missing picture", plus(1, "log textures missing picture Foo.png"), save},
        {"a bot that gave up", with(9, "autoplay gave up: stuck"), save},
        {"a balance below zero", plus(1, "store GameCoin=-5"), save},
        {"a page turned past the book's end", plus(4, "game turn spread=3 frames=37"), save},
        {"a level out of order", with(6, "game level-complete season=1 day=2"), save},
        {"a cleared popup for a season not cleared", plus(2, "game season-cleared season=1"), save},
    };
    for (const Case& c : cases) EXPECT_FALSE(AuditPlay(c.lines, c.save).faults.empty()) << c.what;
}

}  // namespace
