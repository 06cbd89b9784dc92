// The scene graph: child order, tags, transforms (layers pivot about the anchor, placed by the corner),
// bounding boxes, space conversions, and removal while the tree is being walked.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/actions/TransitionFade.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// Sorting is forced before the read, so the result does not depend on when the engine would sort
// by itself. Tags stand in for the nodes, which lets an expected order be written as a plain list
// of numbers.
std::vector<int> tagsInOrder(Node* parent) {
    parent->sortAllChildren();
    std::vector<int> tags;
    for (Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

Node* tagged(int tag) {
    Node* n = Node::create();
    n->setTag(tag);
    return n;
}

TEST_F(EngineTest, ChildrenSortByLocalZKeepingInsertionOrderAmongEquals) {
    Node* parent = Node::create();
    parent->addChild(tagged(1), 0);
    parent->addChild(tagged(2), -1);
    parent->addChild(tagged(3), 0);
    parent->addChild(tagged(4), 5);
    parent->addChild(tagged(5), 0);
    parent->addChild(tagged(6), -1);
    // Grouped by z: -1 holds 2 and 6, 0 holds 1, 3 and 5, and 5 holds 4. Inside each group the
    // order of the addChild calls survives, so the sort has to be stable.
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{2, 6, 1, 3, 5, 4}));

    // Re-ordering moves the child after its new equals, even at the same z.
    parent->reorderChild(parent->getChildByTag(1), 0);
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{2, 6, 3, 5, 1, 4}));
    // Changing z on the child itself follows the same rule as reorderChild: 4 leaves z 5 and lands
    // behind 2 and 6, which were already at -1.
    parent->getChildByTag(4)->setLocalZOrder(-1);
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{2, 6, 4, 3, 5, 1}));
}

TEST_F(EngineTest, TagsNamesAndParents) {
    Node* parent = Node::create();
    Node* child = Node::create();
    // -1 is what a node reports until a tag is set.
    EXPECT_EQ(child->getTag(), -1);
    // The arguments are z order first, then tag; both are ints, so swapping them would still
    // compile.
    parent->addChild(child, 3, 42);
    EXPECT_EQ(child->getTag(), 42);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(child->getParent(), parent);

    Node* other = Node::create();
    other->addChild(child);  // already has a parent: refused
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);

    Node* named = Node::create();
    // A string in the third position sets the name instead of the tag, for the lookup and removal
    // by name below.
    parent->addChild(named, 0, std::string("hud"));
    EXPECT_EQ(parent->getChildByName("hud"), named);
    parent->removeChildByTag(42);
    // No frame has been stepped since create(), so the autoreleased child can still be read after
    // its parent has let go of it.
    EXPECT_EQ(child->getParent(), nullptr);
    parent->removeChildByName("hud");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(EngineTest, LayerScaledAboutTheWindowCentre) {
    Layer* layer = runLayer();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    layer->setScaleY(0.8f);
    // The whole screen squeezed vertically towards the middle.
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2(384, 1024)).fuzzyEquals(Vec2(384, 921.6f), 1e-3f));
    // The pivot is the window centre, y = 512. The bottom edge moves to 512 - 512 * 0.8 = 102.4
    // and the top edge to 512 + 512 * 0.8 = 921.6, while x is untouched.
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(0, 102.4f), 1e-3f));
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2(384, 512)).fuzzyEquals(Vec2(384, 512), 1e-3f));
}

TEST_F(EngineTest, LayerPositionPlacesTheCornerWhateverTheAnchor) {
    Layer* layer = runLayer();
    layer->setPosition(10, 20);
    // The scale is still 1 here, so an anchor could only show up as an offset. A plain node
    // anchored at its centre would have its corner at (10 - 384, 20 - 512) instead.
    for (Vec2 anchor : {Vec2(0, 0), Vec2(0.5f, 0.5f), Vec2(0.2f, 0.9f)}) {
        layer->setAnchorPoint(anchor);
        EXPECT_TRUE(layer->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(10, 20), 1e-3f));
    }
    // Zooming about a point: move the anchor there; that point stays put while the layer scales.
    const Vec2 sticker(200, 300);
    layer->setPosition(0, 0);
    // Anchors are fractions of the content size, hence the division by the window size: (200, 300)
    // becomes about (0.26, 0.29). The position was reset to zero so that layer and world
    // coordinates agree at the pivot.
    layer->setAnchorPoint(Vec2(sticker.x / 768.f, sticker.y / 1024.f));
    for (float s : {0.5f, 2.f, 6.f}) {
        // Distances from the pivot grow by s: at scale 6 the point 10 to the right of the sticker
        // moves from x = 210 to x = 260.
        layer->setScale(s);
        EXPECT_TRUE(layer->convertToWorldSpace(sticker).fuzzyEquals(sticker, 1e-2f)) << "scale " << s;
        EXPECT_TRUE(layer->convertToWorldSpace(sticker + Vec2(10, 0)).fuzzyEquals(sticker + Vec2(10 * s, 0), 1e-2f));
    }
}

TEST_F(EngineTest, NodeAnchorIsThePointPlacedAtItsPosition) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float rotation;
        float scaleX, scaleY;
        Rect box;
    };
    // Each box starts at position minus anchor * size * scale. Centred: 200 - 50 = 150 and 300 -
    // 25 = 275. Scaled: the size becomes 200 x 25, so the corner is (100, 287.5). The quarter turn
    // swaps width and height around the same centre. The negative scale spreads the node from x =
    // 200 back to 100, and the box still reports its smaller x and a positive width.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, 0.f, 1.f, 1.f, Rect(150, 275, 100, 50)},
        {"bottom_left", {0.f, 0.f}, 0.f, 1.f, 1.f, Rect(200, 300, 100, 50)},
        {"scaled_about_anchor", {0.5f, 0.5f}, 0.f, 2.f, 0.5f, Rect(100, 287.5f, 200, 25)},
        {"quarter_turn", {0.5f, 0.5f}, 90.f, 1.f, 1.f, Rect(175, 250, 50, 100)},
        {"flipped_by_negative_scale", {0.f, 0.f}, 0.f, -1.f, 1.f, Rect(100, 300, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(c.anchor);
        n->setPosition(200, 300);
        n->setRotation(c.rotation);
        n->setScale(c.scaleX, c.scaleY);
        Rect box = n->getBoundingBox();
        // Compared with a tolerance, since the rotated case goes through float trigonometry and
        // need not give exact values.
        EXPECT_NEAR(box.getMinX(), c.box.getMinX(), 1e-3f);
        EXPECT_NEAR(box.getMinY(), c.box.getMinY(), 1e-3f);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3f);
    }
}

TEST_F(EngineTest, RotationIsClockwiseAndConversionsRoundTrip) {
    Node* root = Node::create();
    Node* arm = Node::create();
    Node* hand = Node::create();
    root->addChild(arm);
    arm->addChild(hand);
    arm->setPosition(100, 100);
    arm->setRotation(90.f);
    // A clockwise quarter turn takes the local x axis to screen down.
    EXPECT_TRUE(arm->convertToWorldSpace(Vec2(10, 0)).fuzzyEquals(Vec2(100, 90), 1e-3f));

    hand->setContentSize(Size(40, 40));
    hand->setAnchorPoint(Vec2(0.5f, 0.5f));
    hand->setPosition(30, 5);
    hand->setScale(2.f, 0.5f);
    // Uneven scale, a rotation and a rotated parent together make the order of the matrix products
    // matter, so a swapped factor or a skipped parent would not cancel out in the round trip.
    hand->setRotation(-33.f);
    // Two of the points lie outside the 40 x 40 content, because conversions are not limited to
    // the node's box.
    for (Vec2 p : {Vec2(0, 0), Vec2(13, -7), Vec2(400, 250)}) {
        Vec2 back = hand->convertToNodeSpace(hand->convertToWorldSpace(p));
        EXPECT_TRUE(back.fuzzyEquals(p, 1e-2f)) << p.x << "," << p.y;
    }
    // The AR form measures from the anchor point instead of the corner. The anchor is at 40 * 0.5
    // = 20 on both axes, so local (20, 20) reads as the origin.
    EXPECT_TRUE(hand->convertToNodeSpaceAR(hand->convertToWorldSpace(Vec2(20, 20))).fuzzyEquals(Vec2(0, 0), 1e-3f));

    // A touch carries a world position, so a known local point is converted outwards first and
    // must come back unchanged.
    Touch touch(1, arm->convertToWorldSpace(Vec2(5, 6)));
    EXPECT_TRUE(arm->convertTouchToNodeSpace(&touch).fuzzyEquals(Vec2(5, 6), 1e-3f));
}

TEST_F(EngineTest, PageTurnRotationFoldsTheNodeAboutItsAnchor) {
    Node* page = Node::create();
    page->setContentSize(Size(300, 400));
    page->setAnchorPoint(Vec2(0, 0.5f));  // hinge on the left edge
    page->setPosition(384, 512);
    // A turn about the vertical axis multiplies x distances from the hinge by cos 90 = 0, so x is
    // 384 + 300 * 0. The height is 512 + (400 - 200) = 712: depth causes no perspective shift in
    // the conversion.
    page->setRotation3D(Vec3(0, 90, 0));
    // Edge-on: the far edge has folded onto the hinge line (in x), while heights are unchanged.
    Vec2 farEdge = page->convertToWorldSpace(Vec2(300, 400));
    EXPECT_NEAR(farEdge.x, 384.f, 1e-2f);
    EXPECT_NEAR(farEdge.y, 712.f, 1e-2f);
    page->setRotation3D(Vec3(0, 0, 0));
    EXPECT_NEAR(page->convertToWorldSpace(Vec2(300, 400)).x, 684.f, 1e-3f);
}

TEST_F(EngineTest, RemovingSiblingsDuringOnEnterIsSafe) {
    struct Remover : Node {
        static Remover* create() { return createAutoreleased<Remover>(); }
        void onEnter() override {
            Node::onEnter();
            // This changes the scene's child list while the scene is still walking it to enter its
            // children. The victim comes later in that list, so the walk must cope with an entry
            // that disappears before its turn.
            if (victim) victim->removeFromParent();
        }
        // Held without a retain: the scene's reference is what keeps the victim alive until it is
        // removed.
        Node* victim = nullptr;
    };
    auto* scene = Scene::create();
    auto* first = Remover::create();
    Node* second = Node::create();
    first->victim = second;
    scene->addChild(first);
    scene->addChild(second);
    director->runWithScene(scene);
    step();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(first->isRunning());
}

TEST_F(EngineTest, RemovedNodeStopsRunningAndIsFreed) {
    Layer* layer = runLayer();
    // Static because the member functions of a local struct cannot use the automatic variables of
    // the enclosing function. It is zeroed by a separate statement since a static is initialised
    // only once, and the test may run repeatedly in one process.
    static int destroyed;
    destroyed = 0;
    struct Counted : Node {
        static Counted* create() { return createAutoreleased<Counted>(); }
        ~Counted() override { ++destroyed; }
    };
    Counted* child = Counted::create();
    Counted* grandchild = Counted::create();
    child->addChild(grandchild);
    layer->addChild(child);
    // The grandchild was attached before its parent joined the running layer, so entering has to
    // reach the whole subtree.
    EXPECT_TRUE(grandchild->isRunning());
    // Stepping a frame lets the autorelease pool drop its references; otherwise they would keep
    // both nodes alive past the release below.
    step();
    // Without this reference removeChild would free the child, and the isRunning checks would read
    // a dead object.
    child->retain();
    layer->removeChild(child);
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_EQ(destroyed, 0);
    child->release();
    // Releasing the child destroys it, and that drops the last reference to the grandchild: two
    // destructors run.
    EXPECT_EQ(destroyed, 2);
}

// A scene replaced while its transition is still running is freed without being cleaned up; what its
// children were doing must stop with it.
TEST_F(EngineTest, ChildrenOfASceneDroppedDuringItsTransitionStopActing) {
    runLayer();
    int calls = 0;
    Scene* incoming = Scene::create();
    Node* child = Node::create();
    incoming->addChild(child);
    // Each round waits one frame and then counts, so calls keeps rising for as long as the child's
    // actions run. The nullptr ends the variadic argument list.
    child->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(enginetest::kFrame), CallFunc::create([&] { ++calls; }), nullptr)));
    director->pushScene(TransitionFade::create(1.0f, incoming, Color3B{0, 0, 0}));
    // The fade lasts 60 frames, so after 5 it is still in progress when the scene is replaced.
    step(5);
    // With no calls so far, the equality at the end would hold without proving anything.
    ASSERT_GT(calls, 0);
    director->replaceScene(Scene::create());
    // The count is sampled only after two frames, which gives the replacement time to take effect.
    step(2);
    const int before = calls;
    step(5);
    EXPECT_EQ(calls, before);
}

TEST_F(EngineTest, RemoveAllChildrenEmptiesAndDetaches) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // Retained so that its parent can be read after the removal; b is not touched again and needs
    // no such hold.
    a->retain();
    parent->addChild(a);
    parent->addChild(b);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    a->release();
}

TEST_F(EngineTest, FactoryYieldsNullWhenInitFails) {
    struct Failing : Layer {
        bool init() override { return false; }
        // The generated create() runs init() and returns null when that reports false, so the
        // result has to be checked before use.
        ENG_CREATE_FUNC(Failing)
    };
    EXPECT_EQ(Failing::create(), nullptr);
    // The counterpart: a plain Layer whose init succeeds does come back.
    EXPECT_NE(Layer::create(), nullptr);
}

TEST_F(EngineTest, DescriptionIsTheClassNameWithoutNamespace) {
    EXPECT_EQ(Layer::create()->getDescription(), "Layer");
    EXPECT_EQ(Scene::create()->getDescription(), "Scene");
}

}  // namespace
