// Tap-to-fill on small hand-drawn pictures: which pixels a tap colours, and the sounds it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "LoadedPicture.h"
#include "drawing/VuTexture2DMutable.h"
#include "engine/base/Random.h"

namespace drawtest {
namespace {

using Art = std::vector<std::string>;

// Two rooms, the right one reaching the picture's right edge through a gap, and a corner pocket at the
// top left that touches the big room only diagonally.
const Art kRooms = {
    "..#.....#...",
    ".#......#...",
    "#.......#...",
    "........###.",
    "#########...",
};

using FloodFill = LoadedPicture;

TEST_F(FloodFill, FillsExactlyTheFourConnectedArea) {
    load(kRooms);
    tap(3, 1, kRed);
    EXPECT_EQ(state(), (Art{
                           "..#RRRRR#...",
                           ".#RRRRRR#...",
                           "#RRRRRRR#...",
                           "RRRRRRRR###.",
                           "#########...",
                       }));
    expectTextureMatchesState();
    EXPECT_EQ(layer->getLastFillCount(), 26u);
}

TEST_F(FloodFill, DiagonalOnlyGapHoldsTheFill) {
    load(kRooms);
    tap(0, 0, kBlue);
    EXPECT_EQ(state(), (Art{
                           "BB#.....#...",
                           "B#......#...",
                           "#.......#...",
                           "........###.",
                           "#########...",
                       }));
}

TEST_F(FloodFill, AreaAlongTheRightEdgeStopsThere) {
    load(kRooms);
    tap(11, 4, kGreen);
    EXPECT_EQ(state(), (Art{
                           "..#.....#GGG",
                           ".#......#GGG",
                           "#.......#GGG",
                           "........###G",
                           "#########GGG",
                       }));
    expectTextureMatchesState();
}

TEST_F(FloodFill, RecolouringChangesOnlyThePaintedAreaBesideWhiteOnes) {
    load(kRooms);
    tap(3, 1, kRed);
    tap(5, 2, kBlue);
    EXPECT_EQ(state(), (Art{
                           "..#BBBBB#...",
                           ".#BBBBBB#...",
                           "#BBBBBBB#...",
                           "BBBBBBBB###.",
                           "#########...",
                       }));
    expectTextureMatchesState();
    tap(0, 0, kGreen);
    EXPECT_EQ(state()[0], "GG#BBBBB#...");
}

// A wide picture whose top row runs from column 0 to the canvas's last column, 767.
TEST_F(FloodFill, RowAcrossTheWholeCanvasStopsAtColumnsZeroAnd767) {
    Art art(3, std::string(768, '#'));
    art[0] = std::string(768, '.');
    art[2][767] = '.';
    load(art);
    tap(400, 0, kRed);
    const Art s = state();
    EXPECT_EQ(s[0], std::string(768, 'R'));
    EXPECT_EQ(s[1], std::string(768, '#'));
    EXPECT_EQ(s[2].back(), '.');
    EXPECT_EQ(layer->getLastFillCount(), 768u);
}

// A picture loaded after a wider and taller one: what the first left beyond the second's edges must not
// let a fill run on.
TEST_F(FloodFill, FillStaysInsideASmallerSecondPicture) {
    load(Art(9, std::string(40, '.')));
    const std::string second = "second-" + name;
    writeArt(second, Art(5, std::string(12, '.')));
    ASSERT_TRUE(layer->createTexture(eng::Sprite::create(second), second, second));
    ASSERT_TRUE(layer->Change_Picture(second, "", eng::Color4B{0, 0, 0, 255}));
    ASSERT_EQ(layer->getPictureWidth(), 12);
    tap(2, 2, kRed);
    EXPECT_EQ(layer->getLastFillCount(), 12u * 5u);
    EXPECT_EQ(state(), Art(5, std::string(12, 'R')));
    expectTextureMatchesState();
}

TEST_F(FloodFill, TapOnOutlineChangesNothingAndMakesNoTapSound) {
    load(kRooms);
    tap(3, 1, kRed);
    audio->clearCalls();
    tap(8, 0, kBlue);
    EXPECT_EQ(state()[0], "..#RRRRR#...");
    EXPECT_TRUE(effectsPlayed(audio).empty());
}

TEST_F(FloodFill, TapOnAreaWithTheSameColourOnlyMakesTheTapSound) {
    load(kRooms);
    tap(3, 1, kRed);
    const Art before = state();
    audio->clearCalls();
    // Only r, g and b are compared: another alpha is the same colour.
    tap(6, 2, eng::Color4B{kRed.r, kRed.g, kRed.b, 17});
    EXPECT_EQ(state(), before);
    EXPECT_EQ(effectsPlayed(audio), std::vector<std::string>{"Color fill tap.mp3"});
}

TEST_F(FloodFill, TapOutsideThePictureDoesNothing) {
    load(kRooms);
    const Art before = state();
    for (eng::Vec2 p : {eng::Vec2{-0.5f, 1.0f}, eng::Vec2{1.0f, -0.5f}, eng::Vec2{12.0f, 1.0f}, eng::Vec2{1.0f, 5.0f},
                        eng::Vec2{500.0f, 900.0f}}) {
        layer->fillFromPoint(layer->convertToWorldSpace(p), kRed);
        EXPECT_EQ(state(), before);
    }
    for (const std::string& f : effectsPlayed(audio)) EXPECT_NE(f, "Color fill tap.mp3");
}

// Painting with a colour too dark to tell from the outline turns the area into outline for later taps.
TEST_F(FloodFill, DarkColoursCannotBeRefilledAndOthersCan) {
    struct Case {
        eng::Color4B paint;
        bool refillable;
        bool tapSound;
    };
    const Case cases[] = {
        {{9, 9, 9, 255}, false, true},
        {{0, 0, 0, 255}, false, false},
        {{10, 0, 0, 255}, true, true},
        {{0, 0, 10, 255}, true, true},
    };
    load(kRooms);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.paint.r) << "," << int(c.paint.g) << "," << int(c.paint.b));
        tap(3, 1, c.paint);
        ASSERT_EQ(layer->colourAt(3, 3), (eng::Color4B{c.paint.r, c.paint.g, c.paint.b, 255}));
        audio->clearCalls();
        tap(3, 1, kGreen);
        EXPECT_EQ(layer->colourAt(3, 3) == (eng::Color4B{kGreen.r, kGreen.g, kGreen.b, 255}), c.refillable);
        EXPECT_EQ(!effectsPlayed(audio).empty(), c.tapSound);
        // Back to a colour the next case can paint over.
        if (!c.refillable) {
            layer->removeFromParent();
            layer = nullptr;
            load(kRooms);
        }
    }
}

TEST_F(FloodFill, FillWorksThroughAMovedAndScaledLayer) {
    load(kRooms);
    layer->setAnchorPoint(eng::Vec2{0.0f, 0.0f});
    layer->setPosition(eng::Vec2{100.0f, 50.0f});
    layer->setScale(3.0f);
    tap(0, 0, kBlue);
    EXPECT_EQ(state()[0], "BB#.....#...");
    EXPECT_EQ(state()[2], "#.......#...");
}

TEST_F(FloodFill, FillUploadsTheColoursToTheGPU) {
    load(kRooms);
    tap(0, 0, kBlue);
    tap(3, 1, kRed);
    EXPECT_EQ(state()[1], "B#RRRRRR#...");
    expectTextureMatchesState();
}

// A serpentine corridor one pixel wide: every run is a single pixel, so the fill keeps many runs pending.
TEST_F(FloodFill, LongNarrowCorridorIsFilledCompletely) {
    Art art;
    const int width = 61;
    for (int r = 0; r < 41; ++r) {
        std::string row(width, '#');
        if (r % 2 == 0) {
            row = std::string(width, '.');
        } else {
            row[(r / 2) % 2 == 0 ? width - 1 : 0] = '.';
        }
        art.push_back(row);
    }
    load(art);
    tap(0, 0, kRed);
    size_t free = 0;
    for (const std::string& row : art) free += static_cast<size_t>(std::count(row.begin(), row.end(), '.'));
    EXPECT_EQ(layer->getLastFillCount(), free);
    for (const std::string& row : state()) EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

// Random pictures tapped many times, each tap checked against a plain four-connected search over the
// colouring state: which pixels change, to what, and how many.
TEST_F(FloodFill, RandomPicturesMatchAPlainAreaSearch) {
    struct Case {
        unsigned seed;
        int width, height;
        int outlinePercent;
    };
    // The last two have few lines, so their runs are long enough for the walks and the neighbour scan to
    // go eight columns at a time, and to stop inside such a stride.
    const Case cases[] = {{1, 37, 23, 30}, {2, 64, 40, 20}, {3, 101, 17, 40}, {4, 9, 50, 25},
                          {5, 131, 61, 12}, {6, 203, 45, 3},  {7, 77, 90, 1}};
    const eng::Color4B palette[] = {kRed, kBlue, kGreen, {9, 9, 9, 255}, {kRed.r, kRed.g, kRed.b, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed);
        std::mt19937 random(c.seed);
        Art art(static_cast<size_t>(c.height), std::string(static_cast<size_t>(c.width), '.'));
        for (std::string& row : art)
            for (char& ch : row)
                if (static_cast<int>(random() % 100) < c.outlinePercent) ch = '#';
        if (layer) layer->removeFromParent();
        load(art);
        ASSERT_FALSE(HasFatalFailure());

        for (int t = 0; t < 40; ++t) {
            const int x = static_cast<int>(random() % static_cast<unsigned>(c.width));
            const int y = static_cast<int>(random() % static_cast<unsigned>(c.height));
            const eng::Color4B colour = palette[random() % std::size(palette)];
            // The expected result, from the state before the tap.
            std::vector<std::vector<eng::Color4B>> expected(static_cast<size_t>(c.width),
                                                            std::vector<eng::Color4B>(static_cast<size_t>(c.height)));
            for (int i = 0; i < c.width; ++i)
                for (int j = 0; j < c.height; ++j) expected[i][j] = layer->colourAt(i, j);
            const eng::Color4B target = expected[x][y];
            const auto sameRGB = [](eng::Color4B a, eng::Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
            size_t painted = 0;
            if (!(target.r <= 9 && target.g <= 9 && target.b <= 9) && !sameRGB(target, colour)) {
                std::vector<std::pair<int, int>> pending{{x, y}};
                const eng::Color4B paint{colour.r, colour.g, colour.b, 255};
                expected[x][y] = paint;
                while (!pending.empty()) {
                    const auto [px, py] = pending.back();
                    pending.pop_back();
                    ++painted;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= c.width || ny >= c.height) continue;
                        if (!sameRGB(expected[nx][ny], target) || expected[nx][ny] == paint) continue;
                        expected[nx][ny] = paint;
                        pending.push_back({nx, ny});
                    }
                }
            }
            tap(x, c.height - 1 - y, colour);
            int wrong = 0;
            for (int i = 0; i < c.width; ++i)
                for (int j = 0; j < c.height; ++j) wrong += layer->colourAt(i, j) != expected[i][j];
            ASSERT_EQ(wrong, 0) << "tap " << t << " at " << x << "," << y;
            ASSERT_EQ(layer->getLastFillCount(), painted) << "tap " << t;
            ASSERT_TRUE(checkStack(layer->getRangeStack()));
        }
        expectTextureMatchesState();
    }
}

// Runs queued by hand with the colour the last fill started from would match for ever once painted: the
// tap that finds them drops them instead of spreading them.
TEST_F(FloodFill, RunsQueuedWithTheTargetsOwnColourAreDropped) {
    load(kRooms);
    tap(3, 1, kRed);  // the target is now free white
    const eng::Color4B white{255, 255, 255, 255};
    layer->linearFillFromX(10, 4, white);
    ASSERT_FALSE(checkStack(layer->getRangeStack()));
    layer->fillPendingRuns(white);
    EXPECT_TRUE(checkStack(layer->getRangeStack()));
    // Only the run itself was painted, opaque; the rest of that area is as it was.
    for (int x = 9; x <= 11; ++x) EXPECT_EQ(layer->colourAt(x, 4), white) << x;
    EXPECT_EQ(layer->colourAt(10, 3), (eng::Color4B{255, 255, 255, 0}));
    // Opaque white is still white to a fill: the whole area takes the next colour.
    tap(11, 0, kBlue);
    EXPECT_EQ(state(), (Art{
                           "..#RRRRR#BBB",
                           ".#RRRRRR#BBB",
                           "#RRRRRRR#BBB",
                           "RRRRRRRR###B",
                           "#########BBB",
                       }));
}

// ---- sounds -------------------------------------------------------------------------------------------

const std::vector<std::string> kPraise = {"well done.mp3", "YOU ARE BRILLIENT .mp3", "OOO HOO I FOUND IT.mp3",
                                          "AHAPPY .mp3", "EXCELLENT WORK .mp3"};

bool isPraise(const std::string& file) { return std::find(kPraise.begin(), kPraise.end(), file) != kPraise.end(); }

TEST_F(FloodFill, FirstTapPraisesOnceAndTheSecondCutsThePraiseOff) {
    load(kRooms);
    tap(3, 1, kRed);
    const auto plays = audio->getCalls(eng::RecordingAudioBackend::Op::PlayEffect);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(isPraise(plays[0].file)) << plays[0].file;
    EXPECT_EQ(plays[1].file, "Color fill tap.mp3");
    for (const auto& p : plays) {
        EXPECT_FALSE(p.loop);
        EXPECT_EQ(p.pitch, 1.0f);
        EXPECT_EQ(p.pan, 0.0f);
        EXPECT_EQ(p.gain, 1.0f);
    }
    const unsigned praiseId = plays[0].id;

    audio->clearCalls();
    tap(0, 0, kBlue);
    const auto stops = audio->getCalls(eng::RecordingAudioBackend::Op::StopEffect);
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops[0].id, praiseId);
    EXPECT_EQ(effectsPlayed(audio), std::vector<std::string>{"Color fill tap.mp3"});
}

// The voice is the platform's random number modulo 5.
TEST_F(FloodFill, PraiseVoiceIsTheRandomNumberModuloFive) {
    struct Case {
        uint32_t random;
        const char* voice;
    };
    const Case cases[] = {{0, "well done.mp3"},       {1, "YOU ARE BRILLIENT .mp3"}, {7, "OOO HOO I FOUND IT.mp3"},
                          {13, "AHAPPY .mp3"},        {4, "EXCELLENT WORK .mp3"},    {4294967295u, "well done.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.random);
        eng::Random::setSource([&c] { return c.random; });
        if (layer) layer->removeFromParent();
        load(kRooms);
        tap(3, 1, kRed);
        eng::Random::setSource({});
        const std::vector<std::string> played = effectsPlayed(audio);
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played[0], c.voice);
    }
}

TEST_F(FloodFill, FirstTapPraisesEvenOnAnOutline) {
    load(kRooms);
    tap(8, 0, kRed);
    const auto played = effectsPlayed(audio);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(isPraise(played[0]));
}

}  // namespace
}  // namespace drawtest
