// The real program with its save on a small file system of its own that fills up, or turns read-only,
// while the bot plays: the game plays on, says once that it cannot keep its progress, loses nothing it had,
// and writes everything once the disk takes writes again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameRun.h"
#include "ProgramRun.h"
#include "SmallDisk.h"
#include "SqliteIntegrity.h"
#include "engine/store/KeyValueStore.h"

namespace {

using testing_support::SmallDisk;

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Every key's last traced value is in the save, and the file is whole.
void ExpectSaveHolds(const std::string& dataDir, const ProgramRun& run) {
    const std::string file = (std::filesystem::path(dataDir) / eng::KeyValueStore::kFileName).string();
    EXPECT_EQ(testing_support::SqliteIntegrity(file, /*writable=*/true), "ok");
    eng::KeyValueStore store;
    ASSERT_TRUE(store.open(dataDir));
    for (const auto& [key, value] : run.LastStoreValues()) EXPECT_EQ(store.getString(key), value) << key;
}

// A small disk of its own holding a save that has played its first day.
class AutoplayDisk : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SMALL_DISK(disk);
        const ProgramRun first = RunProgram(data, {"--trace", "--seed", "3", "--autoplay", "1"});
        ASSERT_EQ(first.exitCode, 0) << first.Dump();
    }
    SmallDisk disk{8 << 20};
    const std::string data = disk.path() + "/save";
};

TEST_F(AutoplayDisk, AFullDiskCostsOneLineAndEverythingIsSavedWhenThereIsRoomAgain) {
    disk.Fill();
    bool roomMade = false;
    const ProgramRun full = RunProgram(data, {"--trace", "--seed", "4", "--autoplay", "1"},
                                       [&](const std::string& line, long) {
                                           // Room comes back a little into the level.
                                           if (!roomMade && StartsWith(line, "game called ")) {
                                               disk.MakeRoom();
                                               roomMade = true;
                                           }
                                           return false;
                                       });
    ASSERT_EQ(full.exitCode, 0) << full.Dump();
    ASSERT_TRUE(roomMade);
    // Said once, whichever write found the disk full first (the opening of the save, here).
    EXPECT_EQ(full.CountPrefix("log store cannot"), 1) << full.Dump();
    EXPECT_EQ(full.CountPrefix("log store the save"), 1) << "written again once there was room";
    EXPECT_TRUE(full.Has("game level-complete season=1 day=2")) << full.Dump();
    ExpectSaveHolds(data, full);
}

TEST_F(AutoplayDisk, AReadOnlySaveIsPlayedOnAndWrittenWhenTheDiskIsWritableAgain) {
    ASSERT_TRUE(disk.SetReadOnly(true));
    bool writable = false;
    const ProgramRun readOnly = RunProgram(data, {"--trace", "--seed", "4", "--autoplay", "1"},
                                           [&](const std::string& line, long) {
                                               // Early in the level: a headless level's whole trace fits
                                               // in the pipe, so the program may be far past the line the
                                               // test reads, and the end of the level may already be gone.
                                               if (!writable && StartsWith(line, "game called ")) {
                                                   writable = disk.SetReadOnly(false);
                                                   EXPECT_TRUE(writable);
                                               }
                                               return false;
                                           });
    ASSERT_EQ(readOnly.exitCode, 0) << readOnly.Dump();
    EXPECT_EQ(readOnly.CountPrefix("log store cannot keep the save"), 1) << readOnly.Dump();
    EXPECT_EQ(readOnly.CountPrefix("log store cannot write"), 0);
    // It played on from the progress it read: the second day, not the first one again.
    EXPECT_TRUE(readOnly.Has("game level-complete season=1 day=2")) << readOnly.Dump();
    EXPECT_FALSE(readOnly.Has("store FirstInstall=true"));
    EXPECT_EQ(readOnly.CountPrefix("log store the save"), 1) << "written again once the disk was writable";
    ExpectSaveHolds(data, readOnly);
}

}  // namespace
