// The bot's hands (gestures frame by frame), its reading of game events and its per-level tally.
#include <gtest/gtest.h>

#include "autoplay/GameLine.h"
#include "autoplay/GesturePlayer.h"
#include "autoplay/PlayTally.h"
#include "autoplay/SceneView.h"

namespace {

using Phase = eng::TouchPhase;

// One frame of a gesture written compactly: "B0" finger 0 down, "M01" fingers 0 and 1 moved, "E0" up,
// "C0" cancelled, "K+"/"K-" the back key, "" nothing.
std::string Describe(const std::vector<BotEvent>& frame) {
    std::string out;
    for (const BotEvent& e : frame) {
        if (!out.empty()) out += ' ';
        if (e.kind == BotEvent::Kind::Key) {
            out += e.pressed ? "K+" : "K-";
            continue;
        }
        // The phase value indexes the letters, so their order must match the enum: MOVED has to be
        // 1 to give M and ENDED 2 to give E. Reordering the enum would mislabel every frame.
        out += "BMEC"[static_cast<int>(e.phase)];
        for (const eng::TouchPoint& p : e.points) out += std::to_string(p.id);
    }
    return out;
}

// Plays until the queue is empty, so the length of the result is the number of frames the gestures
// took. A frame spent waiting has no events and comes back as an empty string, which still counts.
std::vector<std::string> PlayAll(GesturePlayer& hands) {
    std::vector<std::string> frames;
    while (!hands.idle()) frames.push_back(Describe(hands.nextFrame()));
    return frames;
}

TEST(GesturePlayer, EachGestureTakesItsFramesWithTheRightFingers) {
    struct Case {
        const char* name;
        std::function<void(GesturePlayer&)> queue;
        std::vector<std::string> frames;
    };
    // The count given to a drag or pinch is its number of moving frames; the touch-down comes in a
    // frame before them. A drag over 3 therefore takes four frames, with the lift sharing the last
    // one. A stroke moves once for each point after its first and lifts in a frame of its own.
    const Case cases[] = {
        {"tap", [](GesturePlayer& h) { h.tap({10, 20}); }, {"B0", "E0"}},
        {"drag over 3 frames", [](GesturePlayer& h) { h.drag({0, 0}, {30, 0}, 3); }, {"B0", "M0", "M0", "M0 E0"}},
        {"stroke", [](GesturePlayer& h) { h.stroke({{0, 0}, {1, 1}, {2, 2}}); }, {"B0", "M0", "M0", "E0"}},
        {"pinch over 2 frames", [](GesturePlayer& h) { h.pinch({100, 100}, 50, 150, 2); }, {"B01", "M01", "M01 E01"}},
        {"back key", [](GesturePlayer& h) { h.backKey(); }, {"K+ K-"}},
        {"step by step", [](GesturePlayer& h) { h.down({1, 1}); h.move({2, 2}); h.up({2, 2}); }, {"B0", "M0", "E0"}},
        {"wait then tap", [](GesturePlayer& h) { h.wait(2); h.tap({1, 1}); }, {"", "", "B0", "E0"}},
    };
    for (const Case& c : cases) {
        // A fresh player for each case, so nothing left queued by one gesture can show up in the
        // next.
        GesturePlayer hands;
        c.queue(hands);
        EXPECT_EQ(PlayAll(hands), c.frames) << c.name;
    }
}

TEST(GesturePlayer, DragAndPinchMoveEvenlyToTheirEnds) {
    GesturePlayer hands;
    hands.drag({0, 100}, {40, 200}, 4);
    std::vector<eng::Vec2> moved;
    while (!hands.idle())
        for (const BotEvent& e : hands.nextFrame())
            if (e.phase == Phase::MOVED) moved.push_back(e.points[0].location);
    ASSERT_EQ(moved.size(), 4u);
    // The first of four moves is a quarter of the way: x is 0 + 40/4 = 10 and y is 100 + 100/4 =
    // 125.
    EXPECT_FLOAT_EQ(moved[0].x, 10);
    EXPECT_FLOAT_EQ(moved[0].y, 125);
    EXPECT_FLOAT_EQ(moved[3].x, 40);
    EXPECT_FLOAT_EQ(moved[3].y, 200);

    hands.pinch({300, 400}, 100, 300, 2);
    // Overwritten each time round, so it ends up holding the final frame, whose last event is the
    // lift.
    std::vector<BotEvent> last;
    while (!hands.idle()) last = hands.nextFrame();
    ASSERT_EQ(last.back().phase, Phase::ENDED);
    const auto& fingers = last.back().points;
    ASSERT_EQ(fingers.size(), 2u);
    // The pinch's lengths are distances between the fingers, not from the centre: ending at 300
    // around x = 300 puts them at 150 and 450, both on the centre's height.
    EXPECT_FLOAT_EQ(fingers[1].location.x - fingers[0].location.x, 300);
    EXPECT_FLOAT_EQ((fingers[0].location.x + fingers[1].location.x) / 2, 300);
    EXPECT_FLOAT_EQ(fingers[0].location.y, 400);
}

TEST(GesturePlayer, CancelLiftsTheFingersThatAreDownAndNothingElse) {
    GesturePlayer hands;
    // Long enough that moves and the lift are still queued when the cancel comes; the idle check
    // then proves they were dropped too.
    hands.pinch({0, 0}, 10, 20, 5);
    hands.nextFrame();  // both fingers down
    hands.nextFrame();  // moved
    EXPECT_EQ(Describe(hands.cancel()), "C01");
    EXPECT_TRUE(hands.idle());

    hands.tap({5, 5});
    PlayAll(hands);  // down and up again: nothing is held
    EXPECT_TRUE(hands.cancel().empty());
}

TEST(GameLine, ReadsEventAndFields) {
    // The line mixes the awkward forms: "odd" has no equals sign and must not upset the fields
    // around it, and "note=x=y" splits at its first equals sign only.
    auto line = GameLine::parse("game paid coins=14 extra=1 odd note=x=y");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->event, "paid");
    EXPECT_EQ(line->number("coins"), 14);
    EXPECT_EQ(line->number("extra"), 1);
    EXPECT_EQ(line->fields.at("note"), "x=y");
    // A field that is there but not numeric gives the fallback, just as a missing one does.
    EXPECT_EQ(line->number("note", -1), -1);
    EXPECT_EQ(line->number("missing", 7), 7);
    EXPECT_FALSE(GameLine::parse("store game=1"));
    EXPECT_FALSE(GameLine::parse("game "));
}

TEST(NumberIn, TakesOnlyAWholeNumberWhereThePatternHasIt) {
    struct Case {
        const char* picture;
        std::optional<int> number;
    };
    // The near misses each break one rule: no digits at all, a letter after the digits, a
    // different stem, a different extension.
    const Case cases[] = {
        {"SubLevelScreen12.png", 12}, {"SubLevelScreen.png", std::nullopt}, {"SubLevelScreen1x.png", std::nullopt},
        {"SubLS_Lock.png", std::nullopt}, {"SubLevelScreen7.jpg", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberIn(c.picture, "SubLevelScreen%d.png"), c.number) << c.picture;
    EXPECT_EQ(NumberIn("CategoryTitle3.png", "CategoryTitle%d.png"), 3);
    EXPECT_EQ(NumberIn("SubLevelScreen3.png", "SubLevelScreen.png"), std::nullopt);  // no %d in the pattern
}

TEST(PlayTally, OneSummaryPerLevelFromTheShopFloorToItsCompletion) {
    PlayTally tally;
    struct Line {
        long frame;
        const char* text;
    };
    // Payments outside a level (none should happen) are not counted; the level runs from the shop
    // floor's arrival to its completion.
    const Line lines[] = {
        {10, "game paid coins=99 extra=1"},
        {100, "scene PlayArea"},
        {400, "game paid coins=9 extra=0"},
        {700, "game paid coins=15 extra=1"},
        {900, "scene PlayArea"},  // a pushed screen popping back does not restart the level
        {1300, "game level-complete season=1 day=1"},
        {1500, "scene PlayArea"},
        {1600, "game paid coins=11 extra=0"},
        {1900, "game level-complete season=1 day=2"},
    };
    int finished = 0;
    // Seconds are derived from the frame number at 60 a second, so both measures in a summary must
    // agree. The results add up to the number of lines that completed a level.
    for (const Line& l : lines) finished += tally.onLine(l.text, l.frame, l.frame / 60.0);
    EXPECT_EQ(finished, 2);
    ASSERT_EQ(tally.levels().size(), 2u);
    // From frame 100 to 1300 is 1200 frames, or 20.0 seconds. The coins are 9 + 15; the 99 paid at
    // frame 10 came before the shop floor and is left out.
    EXPECT_EQ(PlayTally::describe(tally.levels()[0]),
              "autoplay level season=1 level=1 customers=2 coins=24 wishes=1 seconds=20.0 frames=1200");
    // From 1500 to 1900 is 400 frames, and 400 / 60 rounds to 6.7.
    EXPECT_EQ(PlayTally::describe(tally.levels()[1]),
              "autoplay level season=1 level=2 customers=1 coins=11 wishes=0 seconds=6.7 frames=400");
    // The time and frames of the totals are the caller's, covering the whole run, so 2400 is more
    // than the 1200 + 400 spent inside levels. The customers and coins are sums over the levels.
    EXPECT_EQ(PlayTally::describeTotals(tally.totals(40.0, 2400), tally.levels().size()),
              "autoplay total levels=2 customers=3 coins=35 wishes=1 seconds=40.0 frames=2400");
    EXPECT_FALSE(tally.inLevel());
}

}  // namespace
