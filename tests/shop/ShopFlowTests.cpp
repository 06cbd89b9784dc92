// A level of the shop floor played by the real program from a clean save, through taps only.
// The shop's layer is squeezed vertically by 0.8 about the middle of the window, so a point at
// design y is tapped at SquashedY(y).
#include <gtest/gtest.h>

#include <sstream>

#include "GameRun.h"

namespace {

std::string Tap(float x, float y) {
    std::ostringstream s;
    s << "tap " << x << " " << SquashedY(y) << "\n";
    return s.str();
}
std::string Wait(float seconds) {
    std::ostringstream s;
    s << "wait " << seconds << "\n";
    return s.str();
}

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
    EXPECT_GT(run.Find("log CategorySelectionView no design book yet for category 2", chosen), chosen) << run.Dump();

    // Day 1 opens categories 1-3 of season 1 for good; the others stay locked.
    EXPECT_EQ(run.StoreWrites("CategoryUnlock3"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(box.ReadInt("CategoryUnlock3"), 1);
    EXPECT_EQ(box.ReadInt("CategoryUnlock4"), 0);
}

}  // namespace
