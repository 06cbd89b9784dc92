// Panning and pinching through synthetic multi-touch at a fixed step, as the drawing screen sets it up.
#include <gtest/gtest.h>

#include <vector>

#include "DrawingTestSupport.h"
#include "drawing/EXZoomController.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace drawtest {
namespace {

using eng::TouchPhase;
using eng::TouchPoint;
using eng::Vec2;

// Each test gets a new scene with a 768 x 900 node and a controller for it. Touches go through the
// event dispatcher instead of straight to the controller, and one frame follows each event.
class ZoomController : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureGL());
        scene = freshScene();
        // Fingers left down by an earlier case would make these ids unknown to new touches.
        eng::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        node = eng::Node::create();
        node->setContentSize(eng::Size{768.0f, 900.0f});
        // With anchor and position at the origin and scale 1, node coordinates equal screen
        // coordinates; the expected anchors and positions in the tests rely on this.
        node->setAnchorPoint(Vec2{0.0f, 0.0f});
        node->setPosition(Vec2{0.0f, 0.0f});
        scene->addChild(node);
        zoom = EXZoomController::controllerWithNode(node);
        ASSERT_NE(zoom, nullptr);
        // Window and bounds both have the node's size, so at scale 1 the only permitted position
        // is (0, 0).
        zoom->setWindowRect(eng::Rect{0, 0, 768, 900});
        zoom->setBoundingRect(eng::Rect{0, 0, 768, 900});
        zoom->zoomInLimit = 6.0f;
        zoom->zoomOutLimit = 1.0f;
        scene->addChild(zoom);
        stepFrames(1);
    }

    // The points travel together in one event, which the controller treats differently from one
    // event per finger.
    void touches(TouchPhase phase, const std::vector<TouchPoint>& points) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouches(phase, points);
        stepFrames(1);
    }
    void down(int id, float x, float y) { touches(TouchPhase::BEGAN, {{id, Vec2{x, y}}}); }
    void up(int id, float x, float y) { touches(TouchPhase::ENDED, {{id, Vec2{x, y}}}); }
    // Two fingers, each in its own touch-began event, 100 apart around (cx, cy).
    void twoFingersDown(float cx, float cy) {
        down(1, cx - 50.0f, cy);
        down(2, cx + 50.0f, cy);
    }
    // Both fingers stay at the same height, so distance is exactly their gap. After
    // twoFingersDown() the scale changes by distance / 100.
    void spreadTo(float cx, float cy, float distance) {
        touches(TouchPhase::MOVED, {{1, Vec2{cx - distance / 2, cy}}, {2, Vec2{cx + distance / 2, cy}}});
    }

    eng::Scene* scene = nullptr;
    eng::Node* node = nullptr;
    EXZoomController* zoom = nullptr;
};

TEST_F(ZoomController, DefaultsBeforeTheScreenChangesThem) {
    // This controller is not added to the scene and nothing is set on it: its bounds match the
    // node's content size, its window the whole design area.
    EXZoomController* fresh = EXZoomController::controllerWithNode(node);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->zoomInLimit, 1.0f);
    EXPECT_EQ(fresh->zoomOutLimit, 0.5f);
    EXPECT_TRUE(fresh->centerOnPinch);
    EXPECT_FLOAT_EQ(fresh->pinchDamping, 0.4f);
    EXPECT_FALSE(fresh->touchesDisabled);
    EXPECT_EQ(fresh->getBoundingRect(), (eng::Rect{0, 0, 768, 900}));
    EXPECT_EQ(fresh->getWindowRect(), (eng::Rect{0, 0, 768, 1024}));
    EXPECT_EQ(fresh->getTouchCount(), 0);
    EXPECT_EQ(fresh->getTwoFingerCount(), 0);
    EXPECT_EQ(EXZoomController::controllerWithNode(nullptr), nullptr);
}

TEST_F(ZoomController, RectanglesAreKeptAsCorners) {
    zoom->setBoundingRect(eng::Rect{10, 20, 30, 40});
    EXPECT_EQ(zoom->getBoundingRect(), (eng::Rect{10, 20, 30, 40}));
    // A negative origin must survive too: this rectangle has the corners (-5, 5) and (95, 55).
    zoom->setWindowRect(eng::Rect{-5, 5, 100, 50});
    EXPECT_EQ(zoom->getWindowRect(), (eng::Rect{-5, 5, 100, 50}));
}

TEST_F(ZoomController, BoundPosKeepsTheBoundsOverTheWindow) {
    struct Case {
        float scale;
        Vec2 anchor;
        Vec2 in, out;
    };
    const Case cases[] = {
        // At scale 1 the bounds exactly cover the window: nowhere to go.
        {1.0f, {0, 0}, {0, 0}, {0, 0}},
        {1.0f, {0, 0}, {300, -200}, {0, 0}},
        {1.0f, {0, 0}, {-1000, 5000}, {0, 0}},
        // Twice as big: the origin may go from -768 to 0 and from -900 to 0.
        {2.0f, {0, 0}, {-100, -200}, {-100, -200}},
        {2.0f, {0, 0}, {50, -2000}, {0, -900}},
        {2.0f, {0, 0}, {-800, 10}, {-768, 0}},
        // Scaling about the centre shifts the allowed origin by half the growth.
        {2.0f, {0.5f, 0.5f}, {500, 500}, {384, 450}},
        {2.0f, {0.5f, 0.5f}, {-500, -500}, {-384, -450}},
        {2.0f, {0.5f, 0.5f}, {100, -100}, {100, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " in " << c.in.x << "," << c.in.y);
        // boundPos() depends on the node's current scale and anchor, so both are set before it is
        // asked. With the centred anchor at scale 2, x may run from -384 to 384 and y from -450 to
        // 450, which lets (100, -100) through unchanged.
        node->setScale(c.scale);
        node->setAnchorPoint(c.anchor);
        const Vec2 got = zoom->boundPos(c.in);
        EXPECT_FLOAT_EQ(got.x, c.out.x);
        EXPECT_FLOAT_EQ(got.y, c.out.y);
    }
}

TEST_F(ZoomController, PinchStopsAtTheZoomLimits) {
    struct Case {
        float distance;
        float scale;
    };
    // From a gap of 100, 700 asks for scale 7 and is cut to 6, 80 asks for 0.8 and is raised to 1,
    // and 250 gives 2.5 untouched.
    for (const Case c : {Case{700, 6.0f}, Case{80, 1.0f}, Case{250, 2.5f}}) {
        SCOPED_TRACE(c.distance);
        node->setScale(1.0f);
        twoFingersDown(384, 450);
        spreadTo(384, 450, c.distance);
        EXPECT_FLOAT_EQ(node->getScale(), c.scale);
        // Lifts both fingers so that the next case can put ids 1 and 2 down again.
        touches(TouchPhase::ENDED, {{1, Vec2{0, 0}}, {2, Vec2{0, 0}}});
    }
    EXPECT_EQ(zoom->getTwoFingerCount(), 0) << "fingers that arrive one by one are no two-finger event";
}

TEST_F(ZoomController, PinchPullsTheAnchorTowardsTheWindowCentre) {
    twoFingersDown(350, 450);
    // The anchor is under the second finger: (400, 450) of the node.
    EXPECT_EQ(zoom->getAnchor(), (Vec2{400, 450}));
    spreadTo(350, 450, 200);
    ASSERT_FLOAT_EQ(node->getScale(), 2.0f);
    // At scale 2 the anchor sits at (800, 900); 40 % of the way to (384, 450).
    EXPECT_NEAR(node->getPosition().x, -166.4f, 1e-3f);
    // Full centring would put the node at (384 - 800, 450 - 900) = (-416, -450), and 0.4 of that
    // is (-166.4, -180). Both values lie inside the permitted range, so clamping does not affect
    // the result.
    EXPECT_NEAR(node->getPosition().y, -180.0f, 1e-3f);
}

// Two fingers that came down on the same spot give no distance to scale by: the pinch waits for one.
TEST_F(ZoomController, FingersOnTheSameSpotDoNotBreakTheScale) {
    down(1, 300, 450);
    down(2, 300, 450);
    spreadTo(300, 450, 200);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
    // The previous move left a gap of 200, so this one scales by 400 / 200 = 2.
    spreadTo(300, 450, 400);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f) << "the next move scales from the distance reached";
}

TEST_F(ZoomController, PinchWithoutCentringOnlyRebounds) {
    zoom->centerOnPinch = false;
    node->setScale(2.0f);
    node->setPosition(Vec2{-100, -100});
    twoFingersDown(384, 450);
    // The gap halves from 100 to 50, taking scale 2 to 1. There the bounds leave only (0, 0), so
    // the node is pulled back from (-100, -100) even without centring.
    spreadTo(384, 450, 50);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
}

TEST_F(ZoomController, TwoFingersInOneEventNeverPinch) {
    touches(TouchPhase::BEGAN, {{1, Vec2{300, 450}}, {2, Vec2{400, 450}}});
    // Two fingers arriving together count as one touch, so the later spread from 100 to 400 finds
    // no pinch to scale.
    EXPECT_EQ(zoom->getTouchCount(), 1);
    EXPECT_EQ(zoom->getTwoFingerCount(), 1);
    spreadTo(350, 450, 400);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    touches(TouchPhase::ENDED, {{1, Vec2{0, 0}}, {2, Vec2{0, 0}}});
    touches(TouchPhase::BEGAN, {{3, Vec2{300, 450}}, {4, Vec2{400, 450}}});
    EXPECT_EQ(zoom->getTwoFingerCount(), 2) << "never reset";
}

TEST_F(ZoomController, OneFingerPansOnlyAfterTenUnitsSideways) {
    node->setScale(2.0f);
    // The middle of the permitted range at scale 2, leaving room to pan either way. A touch at
    // (400, 400) is therefore the node point ((400 + 384) / 2, (400 + 450) / 2) = (392, 425).
    node->setPosition(Vec2{-384, -450});
    down(1, 400, 400);
    EXPECT_EQ(zoom->getAnchor(), (Vec2{392, 425}));

    touches(TouchPhase::MOVED, {{1, Vec2{410, 700}}});
    EXPECT_EQ(node->getPosition(), (Vec2{-384, -450})) << "vertical drag and 10 units sideways never pan";

    touches(TouchPhase::MOVED, {{1, Vec2{420, 400}}});
    // The finger is 20 units from the anchor's place on screen, and 40 % of that is 8: -384 + 8 =
    // -376. The anchor now shows at 408, which leaves the 12-unit gap for the next move.
    EXPECT_FLOAT_EQ(node->getPosition().x, -376.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, -450.0f);
    // The same finger position again: 40 % of the remaining 12-unit gap.
    touches(TouchPhase::MOVED, {{1, Vec2{420, 400}}});
    EXPECT_FLOAT_EQ(node->getPosition().x, -371.2f);

    up(1, 420, 400);
    const Vec2 stopped = node->getPosition();
    stepFrames(30);
    EXPECT_EQ(node->getPosition(), stopped) << "lifting the finger stops the pan at once";
}

TEST_F(ZoomController, LiftingOneFingerOfAPinchEndsTheGesture) {
    node->setScale(2.0f);
    node->setPosition(Vec2{-384, -450});
    twoFingersDown(384, 450);
    up(2, 434, 450);
    // The count drops to zero although finger 1 is still down. Its moves from 334 to 200 and 100
    // are far beyond ten units, yet must not turn into a pan.
    EXPECT_EQ(zoom->getTouchCount(), 0);
    touches(TouchPhase::MOVED, {{1, Vec2{200, 450}}});
    touches(TouchPhase::MOVED, {{1, Vec2{100, 450}}});
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getPosition(), (Vec2{-384, -450}));
}

TEST_F(ZoomController, DisabledTouchesChangeNothing) {
    zoom->touchesDisabled = true;
    // Scale 2 and a mid-range position make a stray pan or pinch visible; at scale 1 the bounds
    // would hide a pan.
    node->setScale(2.0f);
    node->setPosition(Vec2{-384, -450});
    down(1, 300, 450);
    down(2, 400, 450);
    spreadTo(350, 450, 500);
    touches(TouchPhase::MOVED, {{1, Vec2{100, 450}}});
    EXPECT_EQ(zoom->getTouchCount(), 0);
    EXPECT_EQ(zoom->getTwoFingerCount(), 0);
    EXPECT_EQ(zoom->getAnchor(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getPosition(), (Vec2{-384, -450}));
}

}  // namespace
}  // namespace drawtest
