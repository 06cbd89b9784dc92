// A save another version, an editor or a damaged disk left: values of the wrong type and absurd values.
// The bot plays a level from it through every screen; the game starts, reads sane numbers, and what it
// writes back is no worse than what it found.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "GameRun.h"
#include "ProgramRun.h"
#include "engine/store/KeyValueStore.h"

namespace {

struct Case {
    const char* what;
    std::function<void(eng::KeyValueStore&)> coins;
    int lowest;   // no coin balance written below this
    int highest;  // nor above this
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class OddSave : public ::testing::TestWithParam<Case> {};

TEST_P(OddSave, IsPlayedFromAndWrittenBackSane) {
    const Case& c = GetParam();
    GameSandbox box;
    auto* store = eng::KeyValueStore::getInstance();
    ASSERT_TRUE(store->open(box.dataDir()));
    store->setBool("FirstInstall", true);  // so the launch keeps what it finds instead of starting afresh
    c.coins(*store);
    store->setInt("CategoryUnlock2", 7);         // a flag that is neither 0 nor 1, on a category day 1 opens
    store->setBool("LevelUnlocked_1_999", true);  // a level the season does not have
    store->setString("SeasonUnlock2", "yes");     // a flag as a word
    store->setInt("CurrentDay", 999);
    store->setFloat("AdScaleRatio", -1e30f);
    store->setString("SpineResetData", "2147483647");
    store->close();

    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_EQ(run.CountPrefix("autoplay total levels=1 "), 1) << run.Dump();
    int coinWrites = 0;
    for (const std::string& line : run.WithPrefix("store GameCoin=")) {
        const long long coins = std::stoll(line.substr(15));
        EXPECT_GE(coins, c.lowest) << line;
        EXPECT_LE(coins, c.highest) << line;
        ++coinWrites;
    }
    EXPECT_GT(coinWrites, 0) << "the level's customers paid";
    EXPECT_TRUE(run.Has("store CurrentDay=10")) << "the day is today's again";
    EXPECT_TRUE(run.Has("store SpineResetData=1000"));
    // The category board of the first day opens category 2 again, and writes it back as a plain flag.
    std::string category2;
    for (const auto& [key, value] : run.LastStoreValues())
        if (key == "CategoryUnlock2") category2 = value;
    EXPECT_EQ(category2, "1") << "the odd flag was not written back as open";

    ASSERT_TRUE(store->open(box.dataDir()));
    EXPECT_GE(store->getInt("GameCoin"), c.lowest);
    store->close();
}

INSTANTIATE_TEST_SUITE_P(
    CoinBalances, OddSave,
    ::testing::Values(Case{"text", [](eng::KeyValueStore& s) { s.setString("GameCoin", "lots"); }, 0, 1000},
                      Case{"negative", [](eng::KeyValueStore& s) { s.setInt("GameCoin", -500); }, -500, 1000},
                      Case{"largest", [](eng::KeyValueStore& s) { s.setInt("GameCoin", INT_MAX); }, INT_MAX, INT_MAX},
                      Case{"smallest", [](eng::KeyValueStore& s) { s.setInt("GameCoin", INT_MIN); }, INT_MIN,
                           INT_MIN + 1000},
                      Case{"float", [](eng::KeyValueStore& s) { s.setFloat("GameCoin", 1e30f); }, INT_MAX, INT_MAX}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
