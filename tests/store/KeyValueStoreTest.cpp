/*
 * Checks that what one store object saves is what a later one reads, and how opening behaves when
 * the file is damaged, foreign, locked, empty or impossible to create. Tests work in a temporary
 * directory, and most open a second store on the same place to read the file rather than memory.
 * The fixture collects trace lines, which carry both the writes and the logged messages, so tests
 * can check what was reported too. Where a special file is needed, it is made behind the store's
 * back with plain file writes or direct SQLite calls.
 */
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <iterator>
#include <thread>

using eng::KeyValueStore;
using testing_support::TempDir;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // The log sink swallows its messages, yet logged lines still arrive in the trace with a "log "
    // prefix, which is where the tests look for them. The trace sink holds this, so it must not
    // outlive the fixture.
    void SetUp() override {
        eng::Log::setSink([](const std::string&, const std::string&) {});
        eng::Trace::setSink([this](const std::string& l) { trace.push_back(l); });
    }
    // Runs before the fixture's members are destroyed, so no sink is left pointing at a trace
    // vector that is gone.
    void TearDown() override {
        eng::Trace::setSink(nullptr);
        eng::Log::setSink(nullptr);
    }
    // The same file that open(dir.path()) uses, so a test can prepare or lock it from outside.
    std::string storeFile() const { return dir.file(KeyValueStore::kFileName); }

    TempDir dir;
    std::vector<std::string> trace;
};

// Replaces an existing file. Binary mode keeps the bytes exactly as given, and the stream closes
// on return, so the content is complete before a store opens it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(StoreTest, ValuesOfEveryTypeSurviveReopening) {
    // The test makes neither a nor a/b itself; opening the store has to create both levels.
    std::string nested = dir.file("a/b");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(nested));
        store.setInt("GameCoin", -42);
        store.setBool("FirstInstall", true);
        store.setFloat("AdScaleRatio", 1.25f);
        store.setString("TempItem", "Item1");
        // The length 3 is given because a plain literal would end at the zero byte and store only
        // "a". The key holds a space and a multi-byte UTF-8 character.
        store.setString("odd key \xE2\x9C\x93", std::string("a\0b", 3));
        store.setInt("GameCoin", 100); // the later write wins
        EXPECT_TRUE(store.flush());
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(nested));
    EXPECT_EQ(again.getInt("GameCoin"), 100);
    EXPECT_TRUE(again.getBool("FirstInstall"));
    EXPECT_FLOAT_EQ(again.getFloat("AdScaleRatio"), 1.25f);
    EXPECT_EQ(again.getString("TempItem"), "Item1");
    EXPECT_EQ(again.getString("odd key \xE2\x9C\x93"), std::string("a\0b", 3));
    EXPECT_TRUE(std::filesystem::exists(nested + "/" + KeyValueStore::kFileName));
}

TEST_F(StoreTest, AbsentKeysGiveDefaults) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getInt("CurrentDay"), 0);
    EXPECT_FALSE(store.getBool("Item1"));
    EXPECT_EQ(store.getFloat("Scale_Ratio"), 0.0f);
    EXPECT_EQ(store.getString("1000"), "");
    EXPECT_EQ(store.getInt("CurrentDay", 7), 7);
    EXPECT_TRUE(store.getBool("Item1", true));
    EXPECT_EQ(store.getFloat("Scale_Ratio", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("1000", "x"), "x");
    // Asking for a key with a fallback must not create it, so this comes after all the reads.
    EXPECT_FALSE(store.hasKey("CurrentDay"));
}

// Reading a key with another type than it was written with.
TEST_F(StoreTest, ValuesConvertBetweenTypes) {
    // One written value and what each of the four getters must make of it.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> write;
        int asInt;
        bool asBool;
        float asFloat;
        const char* asString;
    };
    // The getters below are called with -1, true and -1.0f as fallbacks, so -1 here means the
    // value did not convert: "12abc" gives -1, not 12. Floats lose their fraction towards zero
    // (-2.75 gives -2), and values out of range stop at the nearest limit (1e20 gives 2147483647).
    const Case cases[] = {
        {"int", [](KeyValueStore& s) { s.setInt("k", 7); }, 7, true, 7.0f, "7"},
        {"zero", [](KeyValueStore& s) { s.setInt("k", 0); }, 0, false, 0.0f, "0"},
        {"bool", [](KeyValueStore& s) { s.setBool("k", true); }, 1, true, 1.0f, "true"},
        {"float", [](KeyValueStore& s) { s.setFloat("k", -2.75f); }, -2, true, -2.75f, "-2.75"},
        {"numeric string", [](KeyValueStore& s) { s.setString("k", "12"); }, 12, true, 12.0f, "12"},
        {"word", [](KeyValueStore& s) { s.setString("k", "12abc"); }, -1, true, -1.0f, "12abc"},
        {"false string", [](KeyValueStore& s) { s.setString("k", "false"); }, -1, false, -1.0f, "false"},
        {"huge float", [](KeyValueStore& s) { s.setFloat("k", 1e20f); }, 2147483647, true, 1e20f, "1e+20"},
        // What a damaged or hand-edited save may hold: no undefined conversions, and the file gives back
        // what memory held (SQLite keeps a NaN as NULL, whatever its sign).
        {"not a number", [](KeyValueStore& s) { s.setFloat("k", -std::numeric_limits<float>::quiet_NaN()); }, -1,
         true, -1.0f, "nan"},
        {"infinite float", [](KeyValueStore& s) { s.setFloat("k", -std::numeric_limits<float>::infinity()); },
         -2147483647 - 1, true, -std::numeric_limits<float>::infinity(), "-inf"},
        {"number beyond a float", [](KeyValueStore& s) { s.setString("k", "1e300"); }, 2147483647, true,
         std::numeric_limits<float>::infinity(), "1e300"},
        {"text of the largest float", [](KeyValueStore& s) { s.setString("k", "-3.4028235e+38"); }, -2147483647 - 1,
         true, -std::numeric_limits<float>::max(), "-3.4028235e+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the key "k" in one directory, so each write also replaces what the
        // previous case left in the file.
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        c.write(store);
        for (int pass = 0; pass < 2; ++pass) { // once from memory, once from the file
            EXPECT_EQ(store.getInt("k", -1), c.asInt);
            EXPECT_EQ(store.getBool("k", true), c.asBool);
            EXPECT_FLOAT_EQ(store.getFloat("k", -1.0f), c.asFloat);
            EXPECT_EQ(store.getString("k"), c.asString);
            // Opening the same object again makes the second pass read the value back from the
            // file.
            store.open(dir.path());
        }
    }
}

TEST_F(StoreTest, EveryWriteIsTraced) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    // Drops whatever opening the store traced, so the comparison below sees the writes alone.
    trace.clear();
    store.setInt("GameCoin", 100);
    store.setInt("GameCoin", 100);
    store.setBool("Item1", false);
    store.setFloat("AdScaleRatio", 1.0f);
    store.setString("TempItem", "Item2");
    store.setString("/mnt/odd\npath", "line\r\nbreak\x01");
    // A read must leave no line: the expected list ends with the write before it.
    store.getInt("GameCoin");
    // Writing the same value twice still gives two lines. Control characters are spelled out, a
    // newline as a backslash and n, so that one write stays on one line.
    EXPECT_EQ(trace, (std::vector<std::string>{"store GameCoin=100", "store GameCoin=100", "store Item1=false",
                                               "store AdScaleRatio=1", "store TempItem=Item2",
                                               "store /mnt/odd\\npath=line\\r\\nbreak\\x01"}));
    EXPECT_EQ(store.getString("/mnt/odd\npath"), "line\r\nbreak\x01"); // only the trace is escaped
}

// Files that are not a usable store: each is moved aside untouched and the game starts on defaults.
TEST_F(StoreTest, UnreadableFileIsSetAsideAndDefaultsServed) {
    // A sound SQLite file without the store's table, so a check of the file header alone would not
    // catch it.
    auto foreignDb = [](const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('someone')", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    };
    // Builds a real store outside the tested directory and keeps the first third of its file. The
    // 300 values of 200 characters come to 60,000 bytes, so the SQLite header survives while many
    // pages are missing.
    auto truncatedStore = [this](const std::string& path) {
        {
            KeyValueStore s;
            s.open(dir.file("donor"));
            for (int i = 0; i < 300; ++i) s.setString("key" + std::to_string(i), std::string(200, 'x'));
        }
        std::string donor = readFile(dir.file("donor/") + KeyValueStore::kFileName);
        sqlite3* db = nullptr; // fold the log into the file first, so the truncation hits real pages
        sqlite3_open((dir.file("donor/") + KeyValueStore::kFileName).c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        donor = readFile(dir.file("donor/") + KeyValueStore::kFileName);
        writeFile(path, donor.substr(0, donor.size() / 3));
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"text", [](const std::string& p) { writeFile(p, "GameCoin=100\n"); }},
        {"random bytes",
         [](const std::string& p) {
             std::string junk;
             // A fixed formula gives the same junk on every run: 13 for i = 0, then 7932 % 251 =
             // 151 for i = 1.
             for (int i = 0; i < 8192; ++i) junk.push_back(static_cast<char>((i * 7919 + 13) % 251));
             writeFile(p, junk);
         }},
        {"bad header", [](const std::string& p) { writeFile(p, std::string("SQLite format 3\0", 16) + std::string(1000, '\xff')); }},
        {"truncated store", truncatedStore},
        {"another program's database", foreignDb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty directory, so files set aside or left by the previous
        // case cannot affect it.
        std::filesystem::remove_all(dir.file("data"));
        std::filesystem::create_directories(dir.file("data"));
        std::string file = dir.file("data/") + KeyValueStore::kFileName;
        c.make(file);
        // Taken before the store sees the file, to show below that the moved copy is the same byte
        // for byte.
        std::string original = readFile(file);
        trace.clear();

        KeyValueStore store;
        // Opening succeeds even so, because a fresh store takes the place of the file that was
        // moved.
        EXPECT_TRUE(store.open(dir.file("data")));
        EXPECT_EQ(store.getInt("GameCoin"), 0);
        ASSERT_FALSE(store.getSetAsidePath().empty());
        EXPECT_EQ(readFile(store.getSetAsidePath()), original);
        bool logged = false;
        // rfind with position 0 tests whether the line starts with the prefix.
        for (const std::string& l : trace) logged |= l.rfind("log store ", 0) == 0 && l.find("moved aside") != std::string::npos;
        EXPECT_TRUE(logged);

        store.setInt("GameCoin", 5);
        // The first store is still open and was not flushed, so its 5 must already be visible to a
        // second one. The replacement file must also be sound, or it would be set aside in turn.
        KeyValueStore reopened;
        EXPECT_TRUE(reopened.open(dir.file("data")));
        EXPECT_EQ(reopened.getInt("GameCoin"), 5);
        EXPECT_TRUE(reopened.getSetAsidePath().empty());
    }
}

// Another program holding the save locked is not a broken file: the save must not be moved away from it.
TEST_F(StoreTest, LockedFileIsLeftAloneAndTheRunKeepsItsSaveInMemory) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        store.setInt("GameCoin", 77);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &holder), SQLITE_OK);
    // In SQLite's WAL mode BEGIN EXCLUSIVE alone still lets others read, so the exclusive locking
    // mode is set as well. The inserted row shows at the end that the holder's own change
    // survived.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                   "INSERT OR REPLACE INTO store VALUES('Holder', 0, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    trace.clear();
    {
        KeyValueStore blocked;
        EXPECT_FALSE(blocked.open(dir.path()));
        EXPECT_TRUE(blocked.getSetAsidePath().empty());
        EXPECT_TRUE(blocked.getFilePath().empty());
        blocked.setInt("GameCoin", 5); // kept in memory only
        EXPECT_EQ(blocked.getInt("GameCoin"), 5);
    }
    bool logged = false;
    for (const std::string& l : trace) logged |= l.rfind("log store ", 0) == 0 && l.find("in use") != std::string::npos;
    EXPECT_TRUE(logged);
    // The blocked store is destroyed before the lock is released, so its 5 cannot reach the file
    // when it closes; the save must still say 77.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // Searches the directory itself, so a file moved aside without being reported is found too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".unreadable"), std::string::npos) << entry.path();
    KeyValueStore again;
    ASSERT_TRUE(again.open(dir.path()));
    EXPECT_EQ(again.getInt("GameCoin"), 77);
    EXPECT_EQ(again.getInt("Holder"), 1);
}

TEST_F(StoreTest, EmptyFileIsTakenAsANewStore) {
    // SQLite takes a file of zero bytes as a new database, so there is nothing here to set aside.
    writeFile(storeFile(), "");
    KeyValueStore store;
    EXPECT_TRUE(store.open(dir.path()));
    EXPECT_TRUE(store.getSetAsidePath().empty());
    store.setBool("FirstInstall", true);
    KeyValueStore again;
    again.open(dir.path());
    EXPECT_TRUE(again.getBool("FirstInstall"));
}

TEST_F(StoreTest, NoUsableDirectoryKeepsTheSaveInMemory) {
    // A plain file stands where the parent directory should be, so the directory cannot be created
    // whatever rights the test runs with.
    writeFile(dir.file("plain-file"), "x");
    KeyValueStore store;
    EXPECT_FALSE(store.open(dir.file("plain-file/data")));
    store.setInt("GameCoin", 3);
    EXPECT_EQ(store.getInt("GameCoin"), 3);
    EXPECT_TRUE(store.getFilePath().empty());
}

// The phone host writes keys from its own thread while the game writes from the main thread.
TEST_F(StoreTest, TwoThreadsWritingDifferentKeysLoseNothing) {
    constexpr int kWrites = 400;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        // Each write is flushed and followed by a read of an earlier key (i = 7 reads key 3), so
        // writes, flushes and reads of both threads can overlap.
        auto writer = [&store](const std::string& prefix) {
            for (int i = 0; i < kWrites; ++i) {
                store.setInt(prefix + std::to_string(i), i);
                store.flush();
                store.getInt(prefix + std::to_string(i / 2));
            }
        };
        std::thread game(writer, "game");
        std::thread host(writer, "host");
        // Both threads use the store by reference, so they must end before the scope destroys it.
        game.join();
        host.join();
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(dir.path()));
    for (int i = 0; i < kWrites; ++i) {
        // The fallback is -1 because the first key holds 0, which a missing key would also give by
        // default.
        ASSERT_EQ(again.getInt("game" + std::to_string(i), -1), i);
        ASSERT_EQ(again.getInt("host" + std::to_string(i), -1), i);
    }
    // Two threads with 400 writes each give 800 lines; flushes and reads add none, and log lines
    // start with "log " instead.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("store ", 0) == 0; }),
              2 * kWrites);
}
