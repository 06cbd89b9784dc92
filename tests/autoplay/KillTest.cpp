// The bot plays while the program is killed with SIGKILL twenty times over one save, at moments the seed
// chooses in the program's own output; the save, the gallery and the next start are judged after each.
#include <gtest/gtest.h>

#include "GameRun.h"
#include "KillSoak.h"

namespace {

TEST(AutoplayKill, EveryKillLeavesAWholeSaveAndGalleryAndTheGameGoesOn) {
    GameSandbox box;
    // Kills within the first few hundred lines of each run (the start-up writes and the first jobs), so
    // that the twenty rounds stay short under the sanitizers; scripts/soak --kills reaches further.
    const KillSoakFigures figures = RunKillSoak(box.dataDir(), 20, 20261224, 900);
    for (const std::string& fault : figures.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(figures.kills, 20);
    EXPECT_GT(figures.galleryKills, 0);
    EXPECT_GT(figures.levelsOpen, 1) << "the bot got nowhere over the twenty runs";
}

}  // namespace
