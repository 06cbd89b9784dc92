// The design books played by the real program from a clean save, through taps only: level 1, the first
// customer, the conversation, the category board, then the book. Judged by the trace and the save.
// Screen layers are squeezed vertically by 0.8 about the middle, so a point at design y is tapped at
// SquashedY(y).
#include <gtest/gtest.h>

#include <sstream>

#include "GameRun.h"

namespace {

// A one-finger drag from design point (x, y) by (dx, dy) window units over a tenth of a second.
std::string Drag(float x, float y, float dx, float dy) {
    std::ostringstream s;
    s << "drag " << x << " " << SquashedY(y) << " " << x + dx << " " << SquashedY(y) + dy << " 0.1\n";
    return s.str();
}

// The way to the category board, as the shop floor lays it out: launch, play, season 1, level 1; the
// customer on chair 1; the seven steps of the conversation.
const std::string kToLevelOne = Wait(2.5f) + Tap(160, 388) + Wait(3.5f) + Tap(384, 512) + Wait(4.0f) + Tap(152, 688);
const std::string kChairOne = Tap(90, 250);
const std::string kCustomerNext = Tap(631, 278);
const std::string kArtistNext = Tap(460, 278);
const std::string kConversation = Wait(6.0f) + kCustomerNext + Wait(3.8f) + kArtistNext + Wait(2.8f) + kCustomerNext +
                                  Wait(3.8f) + kArtistNext + Wait(2.8f) + kCustomerNext + Wait(2.8f) + kCustomerNext +
                                  Wait(3.8f);
// Category j of the board, the board lying 30 below its layer's place.
std::string Category(int j) {
    const float xs[3] = {188, 382, 576}, ys[5] = {799, 733, 667, 601, 534};
    return Tap(xs[(j - 1) % 3], ys[(j - 1) / 3] - 30);
}
// Category j's design book, open and taking touches (the board hands over 0.45 s after the tap).
std::string ToBook(int j) {
    return kToLevelOne + Wait(4.6f) + kChairOne + kConversation + Category(j) + Wait(1.0f);
}

// The book: its buttons and the four slots of the open spread, in the book's design units.
const std::string kNext = Tap(504, 206);
const std::string kPrev = Tap(264, 206);
const std::string kLeftUpper = Tap(220, 742);
const std::string kRightUpper = Tap(550, 742);
const std::string kRightLower = Tap(550, 442);
// Long enough for a page turn of 37 frames.
const std::string kTurned = Wait(0.7f);

int CountPrefix(const GameRun& run, const std::string& prefix) {
    int n = 0;
    for (int at = run.FindPrefix(prefix); at >= 0; at = run.FindPrefix(prefix, at + 1)) ++n;
    return n;
}

// The drawing screen took over (after its fade) once the design or style was chosen.
bool ReachedTheDrawingScreen(const GameRun& run, int chosen) {
    return run.Find("push TattoDrawView", chosen) > chosen;
}

// Turns, video unlock and the choice in a book of designs: the previous button is dimmed on the first
// spread and the next one on the last, a tap during a turn and a drag are nothing, a locked design asks
// for the video whose reward unlocks the whole category, and the unlocked design goes on.
TEST(BookFlow, TurnUnlockByVideoAndChooseADesign) {
    GameSandbox box;
    const std::string script = ToBook(2) + kPrev + kTurned + kNext + Wait(0.2f) + kNext + kTurned + kNext + kTurned +
                               kNext + kTurned + Drag(220, 742, 6, 0) + Wait(0.5f) + kLeftUpper + Wait(3.0f) +
                               kLeftUpper + Wait(0.2f) + kPrev + Wait(2.0f);
    const GameRun run = box.Play(script);
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const int book = run.Find("game book category=2 designs=10 locked=5");
    ASSERT_GE(book, 0) << run.Dump();
    EXPECT_GT(run.Find("push TattooSelectionView", book), book);

    // Two turns of 36 steps each: the dimmed buttons and the tap during the first turn did nothing.
    const int first = run.Find("game turn spread=1 frames=37", book);
    const int second = run.Find("game turn spread=2 frames=37", first);
    ASSERT_GT(first, book) << run.Dump();
    ASSERT_GT(second, first) << run.Dump();
    EXPECT_EQ(CountPrefix(run, "game turn "), 2) << run.Dump();

    // The drag was no tap; the tap on design 8 (locked) asked for the video, which paid out.
    const int locked = run.Find("game design number=8 locked=1", second);
    ASSERT_GT(locked, second) << run.Dump();
    EXPECT_EQ(CountPrefix(run, "game design "), 2) << run.Dump();
    const int video = run.Find("host showVideoAd", locked);
    EXPECT_GT(run.Find("store TempItem=Item1", locked), locked);
    const int reward = run.Find("store Item1=true", video);
    const int unlocked = run.Find("game unlocked key=UnlockLevel2", reward);
    ASSERT_GT(video, locked) << run.Dump();
    ASSERT_GT(reward, video) << run.Dump();
    ASSERT_GT(unlocked, reward) << run.Dump();
    EXPECT_GT(run.Find("store Item1=false", reward), reward) << "the reward is used up";
    EXPECT_GT(run.Find("store UnlockLevel2=true", reward), reward);
    EXPECT_TRUE(box.ReadBool("UnlockLevel2"));
    EXPECT_FALSE(box.ReadBool("Item1"));

    // Design 8 is free now: chosen, it goes on to the drawing screen; the previous button tapped just
    // after the choice is refused.
    const int chosen = run.Find("game design number=8 locked=0", unlocked);
    ASSERT_GT(chosen, unlocked) << run.Dump();
    EXPECT_TRUE(run.Has("sfx tattoo selection tap.mp3"));
    EXPECT_TRUE(ReachedTheDrawingScreen(run, chosen)) << run.Dump();
    EXPECT_EQ(CountPrefix(run, "game turn "), 2) << "no turn after the choice";
}

// A video that fails leaves the locks, and the next tap asks for another one.
TEST(BookFlow, AFailedVideoLeavesTheLocks) {
    GameSandbox box;
    const GameRun run = box.Play(ToBook(2) + kNext + kTurned + kRightUpper + Wait(3.0f) + kRightUpper + Wait(3.0f),
                                 "2026-03-10 12:00:00", {"--video-fail"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const int tapped = run.Find("game design number=6 locked=1");
    ASSERT_GE(tapped, 0) << run.Dump();
    EXPECT_EQ(run.Count("host showVideoAd"), 2) << run.Dump();
    EXPECT_EQ(CountPrefix(run, "game design number=6 locked=1"), 2);
    EXPECT_EQ(run.FindPrefix("game unlocked"), -1) << run.Dump();
    EXPECT_FALSE(box.ReadBool("UnlockLevel2"));
}

// A reward not yet used (here from earlier today) unlocks the category on the first poll, before the
// video asked for has even played.
TEST(BookFlow, ARewardAlreadyWaitingUnlocksAtOnce) {
    GameSandbox box;
    box.SeedBools({{"FirstInstall", true}, {"Item1", true}});
    box.SeedInts({{"GameCoin", 100}, {"CurrentDay", 10}});
    const GameRun run = box.Play(ToBook(2) + kNext + kTurned + kRightUpper + Wait(0.5f));
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const int video = run.Find("host showVideoAd");
    ASSERT_GE(video, 0) << run.Dump();
    const int unlocked = run.Find("game unlocked key=UnlockLevel2", video);
    ASSERT_GT(unlocked, video) << run.Dump();
    EXPECT_EQ(run.Find("store Item1=true"), -1) << "unlocked before the video paid anything";
    EXPECT_TRUE(box.ReadBool("UnlockLevel2"));
}

// The alphabet: a letter opens its book of styles 1.5 s after the tap; there the next button is dimmed
// on the second spread, a locked style is unlocked by video under the key of the style chosen last
// (style 2 in a fresh game), and a style goes on to the drawing screen 1.0 s after the tap.
TEST(BookFlow, ALetterOpensItsStylesAndAStyleGoesOn) {
    GameSandbox box;
    const std::string toLetter = ToBook(1) + kLeftUpper;  // letter 0, free
    {
        const GameRun early = box.Play(toLetter + Wait(1.45f));
        ASSERT_EQ(early.exitCode, 0) << early.Dump();
        ASSERT_GE(early.Find("game design number=0 locked=0"), 0) << early.Dump();
        EXPECT_FALSE(early.Has("push AlphabetSelectionView")) << "not before 1.5 s";
    }
    GameSandbox fresh;
    const GameRun run = fresh.Play(toLetter + Wait(1.55f) + kNext + kTurned + kNext + kTurned + kPrev + kTurned +
                                   kRightLower + Wait(3.0f) + kRightLower + Wait(2.2f));
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const int letters = run.Find("push AlphabetSelectionView");
    ASSERT_GE(letters, 0) << run.Dump();
    const int built = run.Find("game book category=1 designs=5 locked=3");
    EXPECT_TRUE(built >= 0 && built < letters) << run.Dump();
    EXPECT_EQ(CountPrefix(run, "game turn spread=1 frames=37"), 1) << "the second next tap is inert";
    EXPECT_EQ(CountPrefix(run, "game turn spread=0 frames=37"), 1);
    const int unlocked = run.Find("game unlocked key=UnlockAlphaLevel2", letters);
    ASSERT_GT(unlocked, letters) << run.Dump();
    const int chosen = run.Find("game design number=3 locked=0", unlocked);
    ASSERT_GT(chosen, unlocked) << run.Dump();
    EXPECT_TRUE(ReachedTheDrawingScreen(run, chosen)) << run.Dump();
    EXPECT_TRUE(fresh.ReadBool("UnlockAlphaLevel2"));
    EXPECT_FALSE(fresh.ReadBool("UnlockAlphaLevel3"));
}

// The alphabet's book has seven spreads: the next button works up to spread 6 and is inert there.
TEST(BookFlow, TheAlphabetTurnsToItsSeventhSpreadAndNoFurther) {
    GameSandbox box;
    std::string script = ToBook(1);
    for (int n = 0; n < 7; ++n) script += kNext + kTurned;
    const GameRun run = box.Play(script + kPrev + kTurned);
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    int at = run.Find("game book category=1 designs=26 locked=13");
    ASSERT_GE(at, 0) << run.Dump();
    for (int spread : {1, 2, 3, 4, 5, 6, 5}) {
        at = run.Find("game turn spread=" + std::to_string(spread) + " frames=37", at);
        ASSERT_GE(at, 0) << "spread " << spread << "\n" << run.Dump();
    }
    EXPECT_EQ(CountPrefix(run, "game turn "), 7) << "the seventh next tap turned nothing";
}

}  // namespace
