// The tapping hand over the drawing screen, stepped at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DrawingTestSupport.h"
#include "drawing/HintAnimation.h"
#include "engine/nodes/Sprite.h"

namespace drawtest {
namespace {

// Each test gets its own scene and HintAnimation, with one frame already run. A fatal assertion in
// SetUp keeps the test body from running, so the tests use hint without a null check.
class Hint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureGL());
        const std::vector<eng::Color4B> picture(16 * 24, eng::Color4B{250, 200, 150, 255});
        for (const char* file : {"HandIndicaiton.png", "RoundIndication.png", "ArrowIndication.png"})
            writePng(file, 16, 24, picture);
        scene = freshScene();
        hint = HintAnimation::create();
        ASSERT_NE(hint, nullptr);
        scene->addChild(hint);
        stepFrames(1);
    }

    // Visible, not faded out, and at least partly inside the window.
    static bool onScreen(eng::Node* n) {
        if (!n->isVisible() || n->getOpacity() == 0) return false;
        return n->getBoundingBox().intersectsRect(eng::Rect{0, 0, 768, 1024});
    }
    // Covers direct children of hint only, in child order. Comparing the result with a one-element
    // list therefore proves both that the hand is shown and that no other child is.
    std::vector<eng::Node*> shown() const {
        std::vector<eng::Node*> nodes;
        for (eng::Node* n : hint->getChildren())
            if (onScreen(n)) nodes.push_back(n);
        return nodes;
    }
    // Rounds because the division can end just under a whole number: 11.9999 must give 12 frames,
    // where a bare cast would give 11.
    static int frames(float seconds) { return static_cast<int>(std::lround(seconds / kStep)); }

    eng::Scene* scene = nullptr;
    HintAnimation* hint = nullptr;
};

TEST_F(Hint, StartsWithNothingOnScreen) {
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(hint->getArrow()->getLocalZOrder(), 20);
    EXPECT_EQ(hint->getTapHand()->getAnchorPoint(), (eng::Vec2{0, 1}));
}

TEST_F(Hint, TapHandWaitsForTheDelayThenTapsOnceASecond) {
    hint->ShowTapHintHand(eng::Vec2{300, 400}, 30.0f, 2.0f);
    // 1.9 s is 114 frames, still short of the 2 s delay; the next 12 end at 2.1 s, just past it,
    // so the exact frame of appearance doesn't matter.
    stepFrames(frames(1.9f));
    EXPECT_TRUE(shown().empty());
    stepFrames(frames(0.2f));
    ASSERT_EQ(shown(), std::vector<eng::Node*>{hint->getTapHand()});
    eng::Sprite* hand = hint->getTapHand();
    EXPECT_EQ(hand->getPosition(), (eng::Vec2{300, 400}));
    EXPECT_FLOAT_EQ(hand->getRotation(), 30.0f);

    // Shown at about 2.0 s: pressed (0.8) at 2.3 s, back at 1.0 by 2.7 s, pressed again at 3.3 s.
    struct Sample {
        float at;
        float scale;
    };
    float now = 2.1f;
    // Times must ascend, as each pass steps only the gap since the last sample: 2.3 - 2.1 is 12
    // frames. The last sample lies eight whole taps after 2.7 s and would show a drifting rhythm.
    for (const Sample s : {Sample{2.3f, 0.8f}, Sample{2.7f, 1.0f}, Sample{2.95f, 1.0f}, Sample{3.3f, 0.8f},
                           Sample{4.3f, 0.8f}, Sample{10.7f, 1.0f}}) {
        stepFrames(frames(s.at - now));
        now = s.at;
        EXPECT_NEAR(hand->getScale(), s.scale, 0.03f) << "at " << s.at << " s";
    }
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(Hint, SecondShowMovesTheOneHand) {
    hint->ShowTapHintHand(eng::Vec2{100, 100}, 0.0f, 0.0f);
    stepFrames(5);
    hint->ShowTapHintHand(eng::Vec2{500, 600}, -15.0f, 0.5f);
    stepFrames(frames(1.0f));
    const std::vector<eng::Node*> nodes = shown();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->getPosition(), (eng::Vec2{500, 600}));
    EXPECT_FLOAT_EQ(nodes[0]->getRotation(), -15.0f);
}

TEST_F(Hint, HideRemovesEveryIndicatorAndShowBringsTheHandBack) {
    hint->HideHint();
    EXPECT_TRUE(shown().empty()) << "hiding when nothing is shown is harmless";

    hint->ShowTapHintHand(eng::Vec2{200, 300}, 0.0f, 0.0f);
    stepFrames(frames(0.5f));
    ASSERT_EQ(shown().size(), 1u);
    hint->HideHint();
    // Two seconds span two tap periods, so an action left running would have time to bring the
    // hand back.
    stepFrames(frames(2.0f));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(hint->getArrow()->getAnchorPoint(), (eng::Vec2{0.5f, 0.5f}));

    hint->ShowTapHintHand(eng::Vec2{250, 350}, 0.0f, 0.0f);
    stepFrames(frames(0.5f));
    ASSERT_EQ(shown(), std::vector<eng::Node*>{hint->getTapHand()});
    EXPECT_EQ(hint->getTapHand()->getPosition(), (eng::Vec2{250, 350}));
}

}  // namespace
}  // namespace drawtest
