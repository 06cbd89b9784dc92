// A level of the shop floor played by the real program from a clean save, through taps only.
// The shop's layer is squeezed vertically by 0.8 about the middle of the window, so a point at
// design y is tapped at SquashedY(y).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "GameRun.h"

namespace {


// Launch, play, season 1, level 1; the level tap leads into the shop floor's round fade.
const std::string kToLevelOne = Wait(2.5f) + Tap(160, 388) + Wait(3.5f) + Tap(384, 512) + Wait(4.0f) + Tap(152, 688);
// The customer on chair 1 (seated about 3.3 s after the level tap; touches come back 1 s after its spotlight), and the Next button where each
// speaker has it.
const std::string kChairOne = Tap(90, 250);
const std::string kCustomerNext = Tap(631, 278);
const std::string kArtistNext = Tap(460, 278);
// Category j's slot on the board (the board is 30 below its layer's place).
std::string Category(int j) {
    const float xs[3] = {188, 382, 576}, ys[5] = {799, 733, 667, 601, 534};
    return Tap(xs[(j - 1) % 3], ys[(j - 1) / 3] - 30);
}

// From the call to the board: the walk to the counter (2.45 s), the first line after 1 s, then each
// step's line once Next has been tapped (0.45 s lock) and the line has been typed.
const std::string kConversation = Wait(6.0f) + kCustomerNext + Wait(3.8f) + kArtistNext + Wait(2.8f) + kCustomerNext +
                                  Wait(3.8f) + kArtistNext + Wait(2.8f) + kCustomerNext + Wait(2.8f) + kCustomerNext +
                                  Wait(3.8f);

std::vector<int> Numbers(const std::string& csv) {
    std::vector<int> out;
    std::istringstream in(csv);
    for (std::string part; std::getline(in, part, ',');) out.push_back(std::stoi(part));
    return out;
}

// The value of `key=` in a "game ..." line.
std::string Field(const std::string& line, const std::string& key) {
    const std::string tag = " " + key + "=";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    const size_t from = at + tag.size();
    return line.substr(from, line.find(' ', from) - from);
}

TEST(ShopFlow, CleanSaveReachesTheDesignBookThroughTapsOnly) {
    GameSandbox box;
    const GameRun run =
        box.Play(kToLevelOne + Wait(4.6f) + kChairOne + kConversation + Category(2) + Wait(1.0f));
    ASSERT_EQ(run.exitCode, 0) << run.Dump();

    const int shop = run.Find("scene PlayArea");
    ASSERT_GE(shop, 0) << run.Dump();
    const int count = run.FindPrefix("game customers count=");
    ASSERT_GE(count, 0);
    const int customers = std::stoi(Field(run.lines[count], "count"));
    EXPECT_TRUE(customers == 2 || customers == 3) << "day 1 brings 2 or 3 customers";
    EXPECT_TRUE(run.Has("music selection area music.mp3"));
    EXPECT_EQ(run.StoreWrites("isFirstTimeHintForCharacter"), std::vector<std::string>{"true"});

    // The first customer walks to chair 1, sits, and is the one called.
    const int created = run.FindPrefix("game customer character=");
    ASSERT_GE(created, 0);
    const std::string first = Field(run.lines[created], "character");
    EXPECT_EQ(Field(run.lines[created], "chair"), "1");
    const int seated = run.Find("game seated character=" + first + " chair=1");
    const int called = run.Find("game called character=" + first, seated);
    ASSERT_GT(seated, created) << run.Dump();
    ASSERT_GT(called, seated) << run.Dump();

    // The order is drawn as the conversation opens, the wish in its fifth step, then the board.
    const int order = run.FindPrefix("game order body=", called);
    const int talk = run.Find("layer TalkingPopup", called);
    const int wish = run.FindPrefix("game wish preference=", talk);
    const int board = run.Find("layer CategorySelectionView", wish);
    ASSERT_GT(talk, order) << run.Dump();
    ASSERT_GT(wish, talk) << run.Dump();
    ASSERT_GT(board, wish) << run.Dump();
    const int chosen = run.Find("game category number=2", board);
    ASSERT_GT(chosen, board) << run.Dump();
    const int book = run.Find("game book category=2 designs=10 locked=5", chosen);
    EXPECT_GT(book, chosen) << run.Dump();
    EXPECT_GT(run.Find("push TattooSelectionView", book), book) << run.Dump();

    // Day 1 opens categories 1-3 of season 1 for good; the others stay locked.
    EXPECT_EQ(run.StoreWrites("CategoryUnlock3"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(box.ReadInt("CategoryUnlock3"), 1);
    EXPECT_EQ(box.ReadInt("CategoryUnlock4"), 0);
}

// A returning player who has seen the shop's spotlight and opened the season's first twenty days.
void SeedReturningPlayer(GameSandbox& box) {
    std::map<std::string, bool> keys = {{"FirstInstall", true},
                                        {"isFirstTimeHintForSeason", true},
                                        {"isFirstTimeHintForCharacter", true}};
    for (int day = 2; day <= 20; ++day) keys["LevelUnlocked_1_" + std::to_string(day)] = true;
    box.SeedBools(keys);
    box.SeedInts({{"GameCoin", 100}});
}

// From launch into the shop floor of a day of season 1; days 11-20 are on the level screen's second page.
std::string ToDay(int day) {
    const float xs[10] = {152, 310, 467, 624, 152, 310, 467, 624, 312, 468};
    const float ys[10] = {688, 688, 688, 688, 518, 518, 518, 518, 346, 346};
    const int i = (day - 1) % 10;
    std::string script = Wait(2.5f) + Tap(160, 388) + Wait(3.5f) + Tap(384, 512) + Wait(4.0f);
    float x = xs[i];
    if (day > 10) {
        script += Tap(720, 238) + Wait(1.0f);
        x += 768 + 250 - 1024;  // the second page is scrolled in
    }
    return script + Tap(x, ys[i]);
}

struct Arrival {
    int character, chair;
};
std::vector<Arrival> Arrivals(const GameRun& run) {
    std::vector<Arrival> out;
    for (const auto& line : run.lines)
        if (line.rfind("game customer character=", 0) == 0)
            out.push_back({std::stoi(Field(line, "character")), std::stoi(Field(line, "chair"))});
    return out;
}

TEST(ShopFlow, EachDayBringsItsCountOfDifferentCustomersToTheLowestChairs) {
    struct Case {
        int day, fewest, most;
    };
    for (const Case k : {Case{1, 2, 3}, Case{11, 4, 5}, Case{16, 4, 6}}) {
        std::set<int> counts;
        for (const char* seed : {"1", "2", "3", "4", "5", "6"}) {
            SCOPED_TRACE(testing::Message() << "day " << k.day << " seed " << seed);
            GameSandbox box;
            SeedReturningPlayer(box);
            // The last of six customers arrives 32 s after the shop opens and sits 2 s later.
            const GameRun run = box.Play(ToDay(k.day) + Wait(40.0f), "2026-03-10 12:00:00", {"--seed", seed});
            ASSERT_EQ(run.exitCode, 0) << run.Dump();
            const int line = run.FindPrefix("game customers count=");
            ASSERT_GE(line, 0) << run.Dump();
            const int count = std::stoi(Field(run.lines[line], "count"));
            EXPECT_GE(count, k.fewest);
            EXPECT_LE(count, k.most);
            counts.insert(count);
            const std::vector<Arrival> arrivals = Arrivals(run);
            ASSERT_EQ(static_cast<int>(arrivals.size()), count) << run.Dump();
            std::set<int> characters;
            for (int i = 0; i < count; ++i) {
                EXPECT_GE(arrivals[i].character, 1);
                EXPECT_LE(arrivals[i].character, 6);
                characters.insert(arrivals[i].character);
                EXPECT_EQ(arrivals[i].chair, i + 1) << "nobody was called: each takes the next chair";
                EXPECT_TRUE(run.Has("game seated character=" + std::to_string(arrivals[i].character) +
                                    " chair=" + std::to_string(i + 1)));
            }
            EXPECT_EQ(static_cast<int>(characters.size()), count) << "no character twice in a level";
        }
        EXPECT_GE(counts.size(), 2u) << "the count varies with the seed";
    }
}

TEST(ShopFlow, CalledCustomersChairGoesToTheNextArrivalAndNobodyElseCanBeCalledMeanwhile) {
    GameSandbox box;
    SeedReturningPlayer(box);
    // Day 11: customers at 1 s, 4 s, 11 s and 18 s after the shop opens (1.3 s after the level tap).
    // At 8 s both first customers sit; chair 1's is called, then chair 2's is tapped in vain.
    const GameRun run = box.Play(ToDay(11) + Wait(8.0f) + kChairOne + Wait(0.5f) + Tap(215, 250) + Wait(4.0f) +
                                 Tap(215, 250) + Wait(12.0f));
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const std::vector<Arrival> arrivals = Arrivals(run);
    ASSERT_GE(arrivals.size(), 4u) << run.Dump();
    EXPECT_EQ(run.FindPrefix("game called character=", run.FindPrefix("game called character=") + 1), -1)
        << "one customer at a time: " << run.Dump();
    EXPECT_TRUE(run.Has("game called character=" + std::to_string(arrivals[0].character)));
    EXPECT_EQ(arrivals[2].chair, 1) << "the freed chair 1 is the lowest free one";
    EXPECT_EQ(arrivals[3].chair, 3);
    // The customer at the counter has the conversation; the one on chair 2 stays seated.
    EXPECT_TRUE(run.Has("layer TalkingPopup"));
    const int order = run.FindPrefix("game order body=");
    ASSERT_GE(order, 0);
    const std::vector<int> colours = Numbers(Field(run.lines[order], "colours"));
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_TRUE(colours[0] != colours[1] && colours[0] != colours[2] && colours[1] != colours[2]);
    const int category = std::stoi(Field(run.lines[order], "category"));
    EXPECT_GE(category, 1);
    EXPECT_LE(category, 22) << "season 1 asks for its own categories";
}

TEST(ShopFlow, CustomersComeOneFourElevenAndEighteenSecondsAfterTheShopOpens) {
    // The shop opens 0.3 s after the level tap; a run that stops just before or just after an arrival
    // has met one customer fewer or the new one.
    struct Case {
        float afterOpening;
        int customers;
    };
    for (const Case k : {Case{0.8f, 0}, Case{1.2f, 1}, Case{3.8f, 1}, Case{4.2f, 2}, Case{10.8f, 2}, Case{11.2f, 3},
                         Case{17.8f, 3}, Case{18.2f, 4}}) {
        SCOPED_TRACE(k.afterOpening);
        GameSandbox box;
        SeedReturningPlayer(box);
        const GameRun run = box.Play(ToDay(16) + Wait(0.3f + k.afterOpening), "2026-03-10 12:00:00", {"--seed", "2"});
        ASSERT_EQ(run.exitCode, 0) << run.Dump();
        ASSERT_TRUE(run.Has("game customers count=6")) << run.Dump();
        EXPECT_EQ(static_cast<int>(Arrivals(run).size()), k.customers) << run.Dump();
    }
}

}  // namespace
