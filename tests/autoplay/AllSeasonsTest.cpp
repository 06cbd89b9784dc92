// The short form of the all-seasons soak: the last day of each season, from a save prepared to have that
// season's other days done, judged like the whole run (coins, the next level, the cleared popup once, every
// category of the season offered, every spread of every book opened shown, nothing missing); and a last day
// that leaves the player short of the next season, so that the bot must watch free-coin videos to buy it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameRun.h"
#include "PlayAudit.h"
#include "ProgramRun.h"

namespace {

// A save with the days before the last of `season` done (and the seasons before it cleared and seen off),
// holding `coins`.
void SeedLastDay(GameSandbox& box, int season, int coins) {
    std::map<std::string, bool> keys = {{"FirstInstall", true}, {"isFirstTimeHintForSeason", true}};
    for (int s = 1; s <= season; ++s) {
        keys["SeasonUnlock" + std::to_string(s)] = true;
        for (int day = 2; day <= (s < season ? 21 : 20); ++day)
            keys["LevelUnlocked_" + std::to_string(s) + "_" + std::to_string(day)] = true;
        if (s < season) keys["CongratulationPopupOpen" + std::to_string(s)] = true;
    }
    box.SeedBools(keys);
    box.SeedInts({{"GameCoin", coins}});
}

class LastDayOfEachSeason : public ::testing::TestWithParam<int> {};

TEST_P(LastDayOfEachSeason, PlaysAndAddsUp) {
    const int season = GetParam();
    constexpr int kCoins = 300;
    GameSandbox box;
    SeedLastDay(box, season, kCoins);

    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", std::to_string(season), "--autoplay", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const PlayAudit audit = AuditPlay(run.lines, ReadSave(box.dataDir()), kCoins);
    for (const std::string& fault : audit.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(run.Count("game level-complete season=" + std::to_string(season) + " day=20"), 1) << run.Dump();
    EXPECT_EQ(run.Count("game season-cleared season=" + std::to_string(season)), 1);
    EXPECT_EQ(audit.seasons.size(), 1u);
    EXPECT_EQ(audit.seasons.count(season), 1u);
    // Every book the day opened was new to the bot, and looked through to its end.
    EXPECT_FALSE(audit.books.empty());
}

INSTANTIATE_TEST_SUITE_P(Seasons, LastDayOfEachSeason, ::testing::Values(1, 2, 3, 4));

// The last day of season 1 leaves the player short of season 2's price even after its pay-outs: the bot
// watches free-coin videos, one cooldown after the other, until the coins allow it, buys season 2 and
// plays its first day.
TEST(LastDayShortOfCoins, WatchesFreeCoinVideosUntilItCanBuyTheNextSeason) {
    constexpr int kCoins = 200, kPrice = 500, kReward = 100;
    GameSandbox box;
    SeedLastDay(box, 1, kCoins);

    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", "1", "--autoplay", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const PlayAudit audit = AuditPlay(run.lines, ReadSave(box.dataDir()), kCoins);
    for (const std::string& fault : audit.faults) ADD_FAILURE() << fault;
    ASSERT_EQ(audit.seasons.count(1), 1u) << run.Dump();
    ASSERT_LT(kCoins + audit.seasons.at(1).coins, kPrice) << "the day paid enough by itself; seed fewer coins";
    // Just as many videos as the price wanted, no more.
    const int short_ = kPrice - kCoins - audit.seasons.at(1).coins;
    EXPECT_EQ(audit.freeCoinVideos, (short_ + kReward - 1) / kReward) << run.Dump();
    EXPECT_EQ(audit.freeCoins, kReward * audit.freeCoinVideos);
    EXPECT_EQ(audit.seasonsBought, std::vector<int>{2});
    EXPECT_EQ(run.Count("game bought season=2 coins=500"), 1);
    EXPECT_EQ(run.Count("game level-complete season=2 day=1"), 1) << run.Dump();
    EXPECT_EQ(audit.coins, kCoins + audit.seasons.at(1).coins + audit.freeCoins - kPrice + audit.seasons.at(2).coins);
}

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

    // A book looked through to its end and back, and a free-coin video watched while short of a season.
    auto leafed = good;
    leafed.insert(leafed.begin() + 5, {"game book category=2 designs=10 locked=5", "game turn spread=1 frames=37",
                                       "game turn spread=2 frames=37", "game turn spread=1 frames=37"});
    const PlayAudit books = AuditPlay(leafed, save);
    EXPECT_TRUE(books.faults.empty()) << books.faults.front();
    EXPECT_EQ(books.books.at({2, 10}).reached.size(), 3u);
    auto video = good;
    video.insert(video.begin() + 1, {"game free-coins coins=100", "store GameCoin=200", "store GameCoin=100",
                                     "game bought season=2 coins=100"});
    auto videoSave = save;
    videoSave["GameCoin"] = "109";
    const PlayAudit paid = AuditPlay(video, videoSave);
    EXPECT_TRUE(paid.faults.empty()) << paid.faults.front();
    EXPECT_EQ(paid.freeCoins, 100);
    EXPECT_EQ(paid.seasonsBought, std::vector<int>{2});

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
    auto plus = [&](size_t at, std::initializer_list<std::string> more) {
        auto lines = good;
        lines.insert(lines.begin() + static_cast<long>(at), more);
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
        {"a missing picture", plus(1, {"log textures missing picture Foo.png"}), save},
        {"a bot that gave up", with(9, "autoplay gave up: stuck"), save},
        {"a balance below zero", plus(1, {"store GameCoin=-5"}), save},
        {"a page turned with no book open", plus(4, {"game turn spread=1 frames=37"}), save},
        {"a page turned past the book's end",
         plus(4, {"game book category=1 designs=5 locked=3", "game turn spread=1 frames=37", "game turn spread=2 frames=37"}), save},
        {"a turn of the wrong length",
         plus(4, {"game book category=1 designs=5 locked=3", "game turn spread=1 frames=36"}), save},
        {"turns that never reach a book's last spread",
         plus(4, {"game book category=2 designs=10 locked=5", "game turn spread=1 frames=37", "game turn spread=0 frames=37"}), save},
        {"the letter book's last spreads never shown",
         plus(4, {"game book category=1 designs=26 locked=13", "game turn spread=1 frames=37", "game turn spread=2 frames=37"}), save},
        {"a free-coin video with coins enough for a season",
         plus(1, {"game paid coins=500 extra=0", "store GameCoin=600", "game free-coins coins=100", "store GameCoin=700",
                  "game bought season=2 coins=600", "store GameCoin=100"}), save},
        {"a level out of order", with(6, "game level-complete season=1 day=2"), save},
        {"a cleared popup for a season not cleared", plus(2, {"game season-cleared season=1"}), save},
    };
    for (const Case& c : cases) EXPECT_FALSE(AuditPlay(c.lines, c.save).faults.empty()) << c.what;
}

}  // namespace
