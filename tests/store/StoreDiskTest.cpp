// The save on a disk that fills up or turns read-only, on a small file system of its own: the game plays
// on with everything it had, says once that it cannot keep its progress, and writes all of it when the
// disk lets it again.
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"

#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using eng::KeyValueStore;
using testing_support::SmallDisk;

namespace {

// Keeps the messages logged under the tag "store", in order, so that tests can check how often the
// player's trouble was reported and not only that it was.
class StoreDisk : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setSink([this](const std::string& tag, const std::string& text) {
            if (tag == "store") said.push_back(text);
        });
    }
    void TearDown() override { eng::Log::setSink(nullptr); }
    // Counts messages containing the given words; a message counts once however often they occur
    // in it.
    int Said(const std::string& words) const {
        return static_cast<int>(std::count_if(said.begin(), said.end(), [&](const std::string& line) {
            return line.find(words) != std::string::npos;
        }));
    }
    // A value big enough that the file must grow to take it.
    static std::string Big(int n) { return std::string(8192, static_cast<char>('a' + n % 26)); }

    std::vector<std::string> said;
};

TEST_F(StoreDisk, AFullDiskCostsOneMessageAndEverythingIsWrittenWhenThereIsRoomAgain) {
    SmallDisk disk(1 << 20);
    SKIP_WITHOUT_SMALL_DISK(disk);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(disk.path()));
        store.setInt("GameCoin", 100);
        // Gets the first value into the file before the disk fills, so the failures that follow
        // concern later writes only.
        ASSERT_TRUE(store.flush());

        disk.Fill();
        for (int i = 0; i < 40; ++i) {
            store.setString("Design" + std::to_string(i), Big(i));
            store.setInt("GameCoin", 100 + i);
        }
        // Design3 is set and deleted while the disk is full, so catching up later must not bring
        // it back.
        store.deleteKey("Design3");
        EXPECT_FALSE(store.flush());
        // The game plays on with what it holds.
        EXPECT_EQ(store.getInt("GameCoin"), 139);
        // Values that could not be written are still served from memory; the coins stand at 100 +
        // 39 = 139 after the last pass.
        EXPECT_EQ(store.getString("Design7"), Big(7));
        EXPECT_EQ(Said("cannot write the save"), 1) << "once, not once a key";

        disk.MakeRoom();
        // The disk does not announce that it has room, so a new write and a flush follow. They
        // must carry the 40 earlier rounds along, not just this key.
        store.setBool("FirstInstall", true);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(Said("is written again"), 1);
        EXPECT_EQ(Said("cannot write the save"), 1);
    }
    // Only a fresh store shows what reached the disk, since the first could answer from memory.
    KeyValueStore again;
    ASSERT_TRUE(again.open(disk.path()));
    EXPECT_EQ(again.getInt("GameCoin"), 139);
    EXPECT_TRUE(again.getBool("FirstInstall"));
    for (int i = 0; i < 40; ++i) {
        if (i == 3) EXPECT_FALSE(again.hasKey("Design3"));
        else EXPECT_EQ(again.getString("Design" + std::to_string(i)), Big(i)) << i;
    }
}

TEST_F(StoreDisk, AFullDiskAgainAfterRecoveringIsSaidAgainOnce) {
    SmallDisk disk(1 << 20);
    SKIP_WITHOUT_SMALL_DISK(disk);
    KeyValueStore store;
    ASSERT_TRUE(store.open(disk.path()));
    for (int round = 0; round < 2; ++round) {
        disk.Fill();
        // Adding the round changes every value the second time (Design0 goes from all a to all b),
        // so the second round has new data to write.
        for (int i = 0; i < 20; ++i) store.setString("Design" + std::to_string(i), Big(i + round));
        disk.MakeRoom();
        // No flush is called here: this write alone has to notice the room and end the failure.
        // Otherwise the second round would count as the same failure and give one message instead
        // of two.
        store.setInt("GameCoin", round);
    }
    EXPECT_EQ(Said("cannot write the save"), 2);
    EXPECT_EQ(Said("is written again"), 2);
}

TEST_F(StoreDisk, AReadOnlySaveIsPlayedOnAndWrittenBackWhenTheDiskIsWritableAgain) {
    SmallDisk disk(1 << 20);
    SKIP_WITHOUT_SMALL_DISK(disk);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(disk.path()));
        store.setInt("GameCoin", 77);
        store.setBool("SeasonUnlock2", true);
    }
    ASSERT_TRUE(disk.SetReadOnly(true));
    {
        KeyValueStore store;
        // False here means that progress cannot be kept, not that the save is lost: the values
        // below still come from the existing file.
        EXPECT_FALSE(store.open(disk.path()));
        // Nothing the player had is gone for this run.
        EXPECT_EQ(store.getInt("GameCoin"), 77);
        EXPECT_TRUE(store.getBool("SeasonUnlock2"));
        EXPECT_EQ(Said("cannot keep the save"), 1);
        store.setInt("GameCoin", 90);
        store.setBool("SeasonUnlock3", true);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getInt("GameCoin"), 90);
        // Counts every message under the tag, so a differently worded second one would fail this
        // too.
        EXPECT_EQ(said.size(), 1u) << "one message for the whole run";

        ASSERT_TRUE(disk.SetReadOnly(false));
        // The first write after the disk recovers must also bring the 90 and SeasonUnlock3 set
        // while it was read-only, and the store must name its file again.
        store.setInt("CurrentDay", 10);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(Said("is written again"), 1);
        EXPECT_EQ(store.getFilePath(), disk.path() + "/" + KeyValueStore::kFileName);
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(disk.path()));
    EXPECT_EQ(again.getInt("GameCoin"), 90);
    EXPECT_TRUE(again.getBool("SeasonUnlock2"));
    EXPECT_TRUE(again.getBool("SeasonUnlock3"));
    EXPECT_EQ(again.getInt("CurrentDay"), 10);
}

TEST_F(StoreDisk, WhatARunCouldNotKeepIsWrittenWhenItClosesOnceTheDiskTakesWritesAgain) {
    SmallDisk disk(1 << 20);
    SKIP_WITHOUT_SMALL_DISK(disk);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(disk.path()));
        store.setInt("GameCoin", 77);
    }
    ASSERT_TRUE(disk.SetReadOnly(true));
    {
        KeyValueStore store;
        EXPECT_FALSE(store.open(disk.path()));
        store.setInt("GameCoin", 90);
        // The disk comes back after the run's last write: closing is the last chance to keep it.
        ASSERT_TRUE(disk.SetReadOnly(false));
        // Nothing is written between the disk's return and this call, so close itself must try
        // again. It is called explicitly so the message can be checked right after.
        store.close();
        EXPECT_EQ(Said("is written again"), 1);
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(disk.path()));
    // 77 here would mean that the file kept the first run's value and the second run's write was
    // dropped.
    EXPECT_EQ(again.getInt("GameCoin"), 90);
}

}  // namespace
