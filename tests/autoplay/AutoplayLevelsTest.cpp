// The whole game end to end: the bot plays the first two levels from a clean save, through every screen
// of every customer's job. Judged by the trace and by the save the run leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "GameRun.h"
#include "ProgramRun.h"
#include "autoplay/GameLine.h"
#include "engine/render/Image.h"

namespace {

TEST(AutoplayLevels, TheFirstTwoLevelsFromACleanSave) {
    GameSandbox box;
    const std::string shots = box.dataDir() + "/tattoos";
    const ProgramRun run = RunProgram(
        box.dataDir(), {"--trace", "--seed", "11", "--autoplay", "2", "--screenshot-dir", shots});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();

    // Level by level: every customer who came in was called once and paid once; a new level starts
    // with the shop floor's count.
    struct Level {
        int customers = -1;
        std::multiset<std::string> called;
        int paid = 0;
        int coins = 0;
        int wishes = 0;
    };
    std::vector<Level> levels;
    int payouts = 0, pushes = 0, pops = 0, jobs = 0, popped = 0;
    std::vector<std::string> completed;
    for (const std::string& line : run.lines) {
        pushes += line.rfind("push ", 0) == 0;
        pops += line == "pop";
        auto game = GameLine::parse(line);
        if (!game) continue;
        if (game->event == "customers") {
            levels.push_back(Level{});
            levels.back().customers = game->number("count");
        }
        if (levels.empty()) continue;
        Level& level = levels.back();
        if (game->event == "called") level.called.insert(game->fields["character"]);
        if (game->event == "done") {
            ++jobs;
            popped += game->number("pops");  // one pop back to the shop floor takes the book(s) and the drawing
        }
        if (game->event == "paid") {
            ++level.paid;
            level.coins += game->number("coins");
            level.wishes += game->number("extra");
            payouts += game->number("coins");
        }
        if (game->event == "level-complete")
            completed.push_back(game->fields["season"] + "-" + game->fields["day"]);
    }
    ASSERT_EQ(levels.size(), 2u) << run.Dump();
    EXPECT_EQ(completed, (std::vector<std::string>{"1-1", "1-2"}));
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const Level& l = levels[i];
        EXPECT_GE(l.customers, 2);
        EXPECT_EQ(l.paid, l.customers);
        EXPECT_EQ(static_cast<int>(l.called.size()), l.customers);
        EXPECT_EQ(std::set<std::string>(l.called.begin(), l.called.end()).size(), l.called.size())
            << "a customer was called twice";
        EXPECT_TRUE(l.coins >= 8 * l.customers && l.coins <= 15 * l.customers) << l.coins;
    }
    EXPECT_EQ(jobs, levels[0].customers + levels[1].customers);

    // One summary line per level, matching the trace, and the totals.
    const auto summaries = run.WithPrefix("autoplay level ");
    ASSERT_EQ(summaries.size(), 2u) << run.Dump();
    for (size_t i = 0; i < 2; ++i) {
        const std::string expected = "autoplay level season=1 level=" + std::to_string(i + 1) +
                                     " customers=" + std::to_string(levels[i].customers) +
                                     " coins=" + std::to_string(levels[i].coins) +
                                     " wishes=" + std::to_string(levels[i].wishes) + " seconds=";
        EXPECT_EQ(summaries[i].substr(0, expected.size()), expected);
    }
    ASSERT_EQ(run.CountPrefix("autoplay total levels=2 customers=" +
                              std::to_string(levels[0].customers + levels[1].customers) + " coins=" +
                              std::to_string(payouts) + " "),
              1)
        << run.Dump();

    // The save: the coins of a new player plus every pay-out, the next two levels open; and no pushed
    // screen left over the level screen the run ended on.
    EXPECT_EQ(box.ReadInt("GameCoin"), 100 + payouts);
    EXPECT_TRUE(box.ReadBool("LevelUnlocked_1_2"));
    EXPECT_TRUE(box.ReadBool("LevelUnlocked_1_3"));
    EXPECT_FALSE(box.ReadBool("LevelUnlocked_1_4"));
    // The coins paid during a level are held in escrow until it ends; an escrow left standing would be
    // taken back when the level screen opens, and the balance would fall.
    int before = 0;
    for (const std::string& write : run.WithPrefix("store GameCoin=")) {
        const int now = std::stoi(write.substr(15));
        EXPECT_GE(now, before) << "coins were taken back";
        before = now;
    }
    EXPECT_EQ(pops, jobs);
    EXPECT_EQ(pushes, popped);
    EXPECT_EQ(run.WithPrefix("scene ").back(), "scene SubLevelScreen");

    // A picture of every finished tattoo where the screenshots were asked for.
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, jobs);

    // The bot really colours: every job paints areas of its design, and the finished tattoo's picture
    // shows each colour over about as many pixels as its fills painted (scaled as the sticker was sized,
    // and squeezed with the screen).
    struct Job {
        float scale = 0;
        std::map<std::string, long> painted;  // "R,G,B" -> pixels the fills painted
        int fills = 0;
        std::string picture;
    };
    std::vector<Job> done;
    Job current;
    size_t pictured = 0;
    for (const std::string& line : run.lines) {
        auto game = GameLine::parse(line);
        if (!game) continue;
        if (game->event == "sticker") current.scale = std::stof(game->fields["scale"]);
        if (game->event == "fill" && game->number("pixels") > 0) {
            current.painted[game->fields["colour"]] += game->number("pixels");
            ++current.fills;
        }
        if (game->event == "done") {
            done.push_back(current);
            current = Job{};
        }
        if (game->event == "gallery" && pictured < done.size()) done[pictured++].picture = game->fields["file"];
    }
    ASSERT_EQ(static_cast<int>(done.size()), jobs);
    for (const Job& job : done) {
        SCOPED_TRACE(job.picture);
        EXPECT_GE(job.fills, 2) << "the bot painted " << job.fills << " areas";
        ASSERT_FALSE(job.picture.empty());
        eng::Image picture;
        ASSERT_TRUE(picture.initWithImageFile(shots + "/" + job.picture));
        std::map<std::string, long> shown;
        const uint8_t* px = picture.getData();
        for (size_t i = 0; i < size_t(picture.getWidth()) * picture.getHeight(); ++i, px += 4)
            for (const auto& [colour, pixels] : job.painted) {
                int r = 0, g = 0, b = 0;
                std::sscanf(colour.c_str(), "%d,%d,%d", &r, &g, &b);
                if (std::abs(px[0] - r) <= 3 && std::abs(px[1] - g) <= 3 && std::abs(px[2] - b) <= 3) ++shown[colour];
            }
        for (const auto& [colour, pixels] : job.painted) {
            const double expected = pixels * job.scale * job.scale * 0.8;
            EXPECT_GT(shown[colour], 0.5 * expected) << colour << ": " << pixels << " painted at scale " << job.scale;
            EXPECT_LT(shown[colour], 1.5 * expected + 2000) << colour;
        }
    }
}

// Where the run goes on after the demo (here headless up to --frames, as a window does) the game is handed
// back once the levels are played, and said so once; without --frames the run ends with the bot.
TEST(AutoplayLevels, AfterTheDemoTheGameIsHandedBackOnce) {
    GameSandbox box;
    const ProgramRun run = RunProgram(box.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1", "--frames", "14000"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const std::string over = "log autoplay the demo is over: the game is the player's";
    ASSERT_EQ(run.Count(over), 1) << run.Dump();
    const auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < run.lines.size(); ++i)
            if (run.lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("autoplay total "), at(over));
    GameSandbox again;
    const ProgramRun ended = RunProgram(again.dataDir(), {"--trace", "--seed", "5", "--autoplay", "1"});
    ASSERT_EQ(ended.exitCode, 0) << ended.Dump();
    EXPECT_EQ(ended.Count(over), 0);
    EXPECT_EQ(ended.CountPrefix("autoplay total "), 1);
}

}  // namespace
