// The bot plays while the program is killed with SIGKILL at random moments, twenty times over one save.
// After every kill the save must open and be whole, hold for every key the last value the trace showed
// before the kill, and the game must start on it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "GameRun.h"
#include "ProgramRun.h"
#include "SqliteIntegrity.h"
#include "engine/store/KeyValueStore.h"

namespace {

TEST(AutoplayKill, EveryKillLeavesAWholeSaveWithTheLastTracedValues) {
    GameSandbox box;
    const std::string file = (std::filesystem::path(box.dataDir()) / eng::KeyValueStore::kFileName).string();
    std::mt19937 random(20261224);
    // Most kills land while the bot plays; the earliest ones during the start-up writes.
    std::uniform_real_distribution<double> moment(0.02, 1.5);
    int kills = 0;
    for (int round = 1; round <= 20; ++round) {
        const double after = moment(random);
        const ProgramRun run = RunProgram(
            box.dataDir(), {"--trace", "--seed", std::to_string(round), "--autoplay", "20"}, after);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(after) + " s");
        kills += run.killed;
        ASSERT_TRUE(std::filesystem::exists(file));
        ASSERT_EQ(testing_support::SqliteIntegrity(file, /*writable=*/true), "ok");

        auto* store = eng::KeyValueStore::getInstance();
        ASSERT_TRUE(store->open(box.dataDir()));
        ASSERT_TRUE(store->getSetAsidePath().empty()) << "the save was set aside as unreadable";
        for (const auto& [key, value] : run.LastStoreValues()) {
            ASSERT_TRUE(store->hasKey(key)) << key;
            EXPECT_EQ(store->getString(key), value) << key;
        }
        store->close();

        const ProgramRun restart = RunProgram(box.dataDir(), {"--seed", "1", "--frames", "90"});
        ASSERT_EQ(restart.exitCode, 0);
    }
    // The moments are wall time: on a slow machine a run may end by itself first, but most are kills.
    EXPECT_GE(kills, 10);
}

}  // namespace
