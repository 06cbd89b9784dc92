// The bot through the menus, on the real program: it finds its way by what the screens show, from a
// clean save and from saves further on (a level on the second page, a cleared season to buy the next).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GameRun.h"
#include "ProgramRun.h"

namespace {

std::map<std::string, bool> LevelsOpen(int season, int upTo) {
    std::map<std::string, bool> keys;
    for (int level = 2; level <= upTo; ++level)
        keys["LevelUnlocked_" + std::to_string(season) + "_" + std::to_string(level)] = true;
    return keys;
}

// A player who has been here before: past the first visit's spotlight.
void SeedReturningPlayer(GameSandbox& box, std::map<std::string, bool> more, int coins) {
    more["FirstInstall"] = true;
    more["isFirstTimeHintForSeason"] = true;
    box.SeedBools(more);
    box.SeedInts({{"GameCoin", coins}});
}

std::vector<std::string> MenuScenes(const ProgramRun& run) {
    std::vector<std::string> out;
    for (const std::string& l : run.WithPrefix("scene "))
        if (l != "scene SplashScreen") out.push_back(l.substr(6));
    return out;
}

TEST(AutoplayMenus, FromACleanSaveThroughTheSpotlightToTheFirstLevel) {
    GameSandbox box;
    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1", "--frames", "1200"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const std::vector<std::string> firstScenes = {"MainScreen", "MainLevelScreen", "SubLevelScreen"};
    const auto scenes = MenuScenes(run);
    ASSERT_GE(scenes.size(), 3u) << run.Dump();
    EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + 3), firstScenes);
    // The first visit's spotlight was up and the bot opened season 1 through it.
    EXPECT_EQ(run.Count("store isFirstTimeHintForSeason=true"), 1);
    EXPECT_EQ(run.Count("store SeasonUnlock1=true"), 1);
    EXPECT_TRUE(run.Has("log SubLevelScreen no shop floor yet for day 1")) << run.Dump();
}

TEST(AutoplayMenus, TurnsToTheSecondPageForTheNewestOpenLevel) {
    GameSandbox box;
    SeedReturningPlayer(box, LevelsOpen(1, 12), 100);
    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1", "--frames", "1200"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_TRUE(run.Has("log SubLevelScreen no shop floor yet for day 12")) << run.Dump();
    for (int day = 1; day < 12; ++day)
        EXPECT_FALSE(run.Has("log SubLevelScreen no shop floor yet for day " + std::to_string(day))) << day;
}

TEST(AutoplayMenus, BuysTheNextSeasonOnceTheLastIsCleared) {
    struct Case {
        int coins;
        int videos;                       // free-coin videos it must watch first
        std::vector<std::string> balance; // the coin writes, in order
    };
    const Case cases[] = {
        {650, 0, {"150"}},
        {500, 0, {"0"}},
        {420, 1, {"520", "20"}},
    };
    for (const Case& c : cases) {
        GameSandbox box;
        auto keys = LevelsOpen(1, 21);  // level 20 done: "level 21" is open
        keys["SeasonUnlock1"] = true;
        SeedReturningPlayer(box, keys, c.coins);
        const ProgramRun run =
            RunProgram(box.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1", "--frames", "6000"});
        ASSERT_EQ(run.exitCode, 0) << c.coins << "\n" << run.Dump();
        // The season-cleared notice told the bot; it went back, bought season 2 and opened its first day.
        EXPECT_TRUE(run.Has("store CongratulationPopupOpen1=true")) << c.coins;
        EXPECT_TRUE(box.ReadBool("SeasonUnlock2")) << c.coins << "\n" << run.Dump();
        EXPECT_EQ(run.Count("host showVideoAd"), c.videos) << c.coins;
        std::vector<std::string> balance;
        for (const std::string& l : run.WithPrefix("store GameCoin=")) balance.push_back(l.substr(15));
        EXPECT_EQ(balance, c.balance) << c.coins;
        EXPECT_TRUE(run.Has("log SubLevelScreen no shop floor yet for day 1")) << c.coins << "\n" << run.Dump();
        EXPECT_FALSE(box.ReadBool("SeasonUnlock3")) << c.coins;
    }
}

TEST(AutoplayMenus, GivesUpWhenTheFreeCoinVideoNeverPays) {
    GameSandbox box;
    auto keys = LevelsOpen(1, 21);
    keys["SeasonUnlock1"] = true;
    SeedReturningPlayer(box, keys, 100);
    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1", "--video-fail"});
    EXPECT_EQ(run.exitCode, 3) << run.Dump();
    EXPECT_EQ(run.Count("host showVideoAd"), 3);
    EXPECT_TRUE(run.Has("autoplay gave up: the free-coin video paid nothing 3 times")) << run.Dump();
    EXPECT_EQ(box.ReadInt("GameCoin"), 100);
    EXPECT_FALSE(box.ReadBool("SeasonUnlock2"));
}

}  // namespace
