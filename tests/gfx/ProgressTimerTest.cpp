/*
 * Checks the bar type of the progress timer twice over: as numbers, through the visible part it
 * reports, and as pixels, by counting what a drawn bar lights up. A last test covers percentages
 * outside 0 to 100.
 */
#include "GfxFixture.h"

#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"

using namespace eng;
using gfxtest::colorNear;

namespace {
const Color4B kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};
using ProgressTimerTest = gfxtest::GfxTest;
} // namespace

// Bounds are fractions of the sprite, with y growing upwards. The rows fit one rule per axis: the
// visible extent is 1 - rate x (1 - share), and the hidden rest is split by the midpoint. From the
// right at 30 percent, the extent is 0.3 and min is 1 x 0.7; a rate of 0 leaves that axis full.
TEST_F(ProgressTimerTest, BarShowsTheShareFromItsMidpointAlongTheChangeRate) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Vec2 min, max;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 30, {0, 0}, {0.3f, 1}},        // grows from the left, shrinks from the right
        {{1, 0.5f}, {1, 0}, 30, {0.7f, 0}, {1, 1}},        // from the right
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0}, {0.75f, 1}}, // from the middle both ways
        {{0.5f, 0}, {0, 1}, 40, {0, 0}, {1, 0.4f}},        // vertical from the bottom
        {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
        {{0, 0.5f}, {1, 0}, 100, {0, 0}, {1, 1}},
        {{0, 0.5f}, {1, 0}, 0, {0, 0}, {0, 1}},
    };
    Sprite* sprite = Sprite::createWithTexture(solidTexture(kGreen));
    for (const Case& c : cases) {
        ProgressTimer* bar = ProgressTimer::create(sprite);
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        Vec2 min, max;
        bar->visibleBounds(min, max);
        EXPECT_NEAR(min.x, c.min.x, 1e-5);
        EXPECT_NEAR(min.y, c.min.y, 1e-5);
        EXPECT_NEAR(max.x, c.max.x, 1e-5);
        EXPECT_NEAR(max.y, c.max.y, 1e-5);
    }
}

TEST_F(ProgressTimerTest, HorizontalBarAt30PercentDrawsTheLeftThirtyPercent) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(kGreen, 50, 10));
    ProgressTimer* bar = ProgressTimer::create(sprite);
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(30);
    // With the anchor in the bottom left corner the sprite starts exactly at (7, 20), which the
    // pixel positions below count on.
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(7, 20);
    EXPECT_EQ(bar->getContentSize(), Size(50, 10));
    render(bar);
    saveFrame("progress-30.png");
    int lit = 0;
    for (int x = 0; x < kWidth; ++x)
        if (colorNear(pixelAt(x, 25), kGreen)) ++lit;
    // 30 percent of 50 is 15 columns, x = 7 to 21, so 22 is the first dark one. Counting across
    // the whole screen also catches light outside the bar.
    EXPECT_EQ(lit, 15);
    EXPECT_TRUE(colorNear(pixelAt(7, 25), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(21, 25), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(22, 25), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(10, 31), kBlack)) << "full height only";
}

TEST_F(ProgressTimerTest, PercentageIsClamped) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(solidTexture(kGreen)));
    // Values beyond either end are stored as the nearest limit, so the getter never returns 130 or
    // -4.
    bar->setPercentage(130);
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-4);
    EXPECT_EQ(bar->getPercentage(), 0);
}
