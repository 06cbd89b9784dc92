// The bot through the menus, on the real program: it finds its way by what the screens show, from a
// clean save and from saves further on (a level on the second page, a cleared season to buy the next).
#include <gtest/gtest.h>

#include <algorithm>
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

// Eighty seconds of play: from the launch to the first customer's category board.
const std::vector<std::string> kToTheCategoryBoard = {"--trace", "--seed", "5", "--autoplay", "1", "--frames", "4800"};

// The categories the board opened, in the order written.
std::vector<std::string> CategoriesOpened(const ProgramRun& run) {
    std::vector<std::string> out;
    for (const std::string& l : run.WithPrefix("store CategoryUnlock"))
        if (l.size() > 2 && l.compare(l.size() - 2, 2, "=1") == 0) out.push_back(l.substr(20, l.size() - 22));
    return out;
}

TEST(AutoplayMenus, FromACleanSaveThroughBothSpotlightsToTheFirstCustomersCategory) {
    GameSandbox box;
    const ProgramRun run = RunProgram(box.dataDir(), kToTheCategoryBoard);
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const std::vector<std::string> firstScenes = {"MainScreen", "MainLevelScreen", "SubLevelScreen", "PlayArea"};
    const auto scenes = MenuScenes(run);
    ASSERT_GE(scenes.size(), 4u) << run.Dump();
    EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + 4), firstScenes);
    // The first visits' spotlights were up, and the bot went through them: season 1, then chair 1.
    EXPECT_EQ(run.Count("store isFirstTimeHintForSeason=true"), 1);
    EXPECT_EQ(run.Count("store SeasonUnlock1=true"), 1);
    EXPECT_EQ(run.Count("store isFirstTimeHintForCharacter=true"), 1);
    const auto seated = run.WithPrefix("game seated ");
    const auto called = run.WithPrefix("game called ");
    ASSERT_FALSE(called.empty()) << run.Dump();
    ASSERT_FALSE(seated.empty());
    EXPECT_EQ(seated[0].substr(seated[0].size() - 7), "chair=1");
    EXPECT_EQ(called[0].substr(12), seated[0].substr(12, seated[0].find(" chair") - 12));
    // Through the whole conversation to the board of day 1, where it picked an open category.
    EXPECT_TRUE(run.Has("layer CategorySelectionView")) << run.Dump();
    const auto opened = CategoriesOpened(run);
    ASSERT_GE(opened.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(opened.begin(), opened.begin() + 3), (std::vector<std::string>{"1", "2", "3"}));
    const auto picked = run.WithPrefix("game category number=");
    ASSERT_FALSE(picked.empty());
    EXPECT_TRUE(picked[0] == "game category number=1" || picked[0] == "game category number=2" ||
                picked[0] == "game category number=3")
        << picked[0];
}

TEST(AutoplayMenus, TurnsToTheSecondPageForTheNewestOpenLevel) {
    GameSandbox box;
    SeedReturningPlayer(box, LevelsOpen(1, 12), 100);
    const ProgramRun run = RunProgram(box.dataDir(), kToTheCategoryBoard);
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    // Day 12 opens the season's first fourteen categories.
    const auto opened = CategoriesOpened(run);
    ASSERT_GE(opened.size(), 14u) << run.Dump();
    EXPECT_EQ(opened[13], "14");
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "15"), 0);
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
            RunProgram(box.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1", "--frames", "9000"});
        ASSERT_EQ(run.exitCode, 0) << c.coins << "\n" << run.Dump();
        // The season-cleared notice told the bot; it went back, bought season 2 and opened its first day.
        EXPECT_TRUE(run.Has("store CongratulationPopupOpen1=true")) << c.coins;
        EXPECT_TRUE(box.ReadBool("SeasonUnlock2")) << c.coins << "\n" << run.Dump();
        // The videos asked for before the purchase (a locked design in season 2's book may ask for one after it).
        const auto bought = std::find(run.lines.begin(), run.lines.end(), "game bought season=2 coins=500");
        ASSERT_NE(bought, run.lines.end()) << c.coins << "\n" << run.Dump();
        EXPECT_EQ(std::count(run.lines.begin(), bought, "host showVideoAd"), c.videos) << c.coins;
        std::vector<std::string> balance;
        for (const std::string& l : run.WithPrefix("store GameCoin=")) balance.push_back(l.substr(15));
        // The purchase comes first; the new season's customers pay after it.
        ASSERT_GE(balance.size(), c.balance.size()) << c.coins;
        EXPECT_EQ(std::vector<std::string>(balance.begin(), balance.begin() + c.balance.size()), c.balance) << c.coins;
        // Season 2's first day: its board opens the season's first three categories, numbered from 23.
        const auto opened = CategoriesOpened(run);
        ASSERT_GE(opened.size(), 3u) << c.coins << "\n" << run.Dump();
        EXPECT_EQ(std::vector<std::string>(opened.begin(), opened.begin() + 3), (std::vector<std::string>{"23", "24", "25"}))
            << c.coins;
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
