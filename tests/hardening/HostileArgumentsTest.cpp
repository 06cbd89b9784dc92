// The desktop program under command lines nobody should type: each ends with a clear message and exit
// code 1 or 2, or is a working run; none crashes, and none leaves a save written half.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameRun.h"
#include "TempDir.h"
#include "engine/store/KeyValueStore.h"


namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;  // 128 + signal when the program died of one
    std::string output; // standard output and error together
};

// The headless program with `args`; with a shell prefix it runs through sh -c after that prefix.
Outcome RunHeadless(std::vector<std::string> args, const std::string& shellPrefix = "") {
    std::vector<std::string> all;
    if (!shellPrefix.empty()) all = {"/bin/sh", "-c", shellPrefix + " exec \"$0\" \"$@\""};
    all.push_back(INK_PARLOUR_EXE);
    all.push_back("--headless");
    all.push_back("--draw-shots-only");
    all.insert(all.end(), args.begin(), args.end());
    Outcome out;
    testing_support::ChildProcess child(all, testing_support::ChildProcess::Errors::IntoOutput);
    if (!child.started()) return out;
    out.output = child.ReadAll();
    out.exitCode = child.Wait();
    return out;
}

std::string Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

TEST(HostileArguments, EndWithAMessageOrAWorkingRun) {
    testing_support::TempDir dir;
    const std::string save = dir.file("save");
    const std::string aFile = Write(dir.file("a-file"), "not a folder\n");
    const std::string quit = Write(dir.file("quit.txt"), "wait 2\nquit\n");
    fs::create_directories(dir.file("a-folder"));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;  // in the output
    };
    const Case cases[] = {
        {{"--frames", "99999999999999999999"}, 2, "bad value \"99999999999999999999\" for --frames"},
        {{"--frames", "9223372036854775807", "--script", quit}, 0, "scene MainScreen"},
        {{"--frames", "0"}, 2, "for --frames"},
        {{"--now", "1900-01-01 00:00:00", "--frames", "120"}, 0, "store CurrentDay=1\n"},
        {{"--now", "9999-12-31 23:59:59", "--frames", "120"}, 0, "store CurrentDay=31\n"},
        {{"--now", "10000-01-01 00:00:00"}, 2, "for --now"},
        {{"--now", "2026-02-30 00:00:00"}, 2, "for --now"},
        {{"--window", "0x0"}, 2, "bad value \"0x0\" for --window"},
        {{"--window", "100000x100000"}, 2, "bad value \"100000x100000\" for --window"},
        {{"--window", "-768x1024"}, 2, "for --window"},
        {{"--seed", "-1"}, 2, "for --seed"},
        {{"--data-dir", aFile, "--frames", "2"}, 2, "is a file, not a folder"},
        {{"--data-dir", aFile + "/save", "--frames", "2"}, 2, "cannot make the save folder"},
        {{"--script", dir.file("a-folder")}, 2, "cannot read the script"},
        {{"--script", dir.file("missing.txt")}, 2, "cannot read the script"},
        {{"--assets", aFile}, 2, "no assets folder"},
        {{"--screenshot-dir", aFile, "--script", Write(dir.file("shot.txt"), "shot a.png\nquit\n")}, 1,
         "cannot write the screenshot"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data-dir", save, "--trace", "--now", "2026-03-10 12:00:00"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Outcome run = RunHeadless(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// A full disk (a file size limit, as the disk gives out) while the game opens and writes its save: the
// save from before is left as it was, whole, and the next run plays on from it.
TEST(HostileArguments, AFullDiskLosesNoSaveAndWritesNoneHalf) {
    GameSandbox box;
    const Outcome first = RunHeadless({"--data-dir", box.dataDir(), "--frames", "120", "--now", "2026-03-10 12:00:00"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto* store = eng::KeyValueStore::getInstance();
    ASSERT_TRUE(store->open(box.dataDir()));
    store->setInt("GameCoin", 4321);
    store->close();

    // Files may not grow past 1 KiB; the signal that would kill the writer is ignored, so writes fail.
    const Outcome full = RunHeadless({"--data-dir", box.dataDir(), "--frames", "120", "--trace", "--now", "2026-03-11 12:00:00"},
                             "trap '' XFSZ; ulimit -f 1;");
    EXPECT_EQ(full.exitCode, 0) << full.output;
    EXPECT_NE(full.output.find("the file is left as it is"), std::string::npos) << full.output;
    for (const auto& entry : fs::directory_iterator(box.dataDir()))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos)
            << "a good save was set aside: " << entry.path();

    const Outcome next = RunHeadless({"--data-dir", box.dataDir(), "--frames", "120", "--trace", "--now", "2026-03-11 12:00:00"});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.output.find("store FirstInstall=true"), std::string::npos) << "started afresh:\n" << next.output;
    ASSERT_TRUE(store->open(box.dataDir()));
    EXPECT_EQ(store->getInt("GameCoin"), 4321);
    EXPECT_EQ(store->getSetAsidePath(), "");
    store->close();
}

}  // namespace
