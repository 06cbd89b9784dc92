// Input delivery: who gets a touch first, claiming and swallowing, enabling, paused and off-scene nodes,
// multi-touch, keys, and listeners or nodes removed from inside handlers.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/EventDispatcher.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

class EventTest : public EngineTest {
public:
    // The base has to run first, since it creates the director that runLayer() and the dispatcher
    // come from. Both pointers are borrowed and are fetched anew for each test along with the
    // director.
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayer();
        dispatcher = director->getEventDispatcher();
    }

    // A one-by-one listener on `node` that logs its calls as "name:phase" and claims when asked.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim flag are captured by value because the handlers outlive this
        // call. What is returned here decides the rest of the touch: without a claim, the moved,
        // ended and cancelled handlers stay silent for that finger.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        // With a null node the listener is returned unregistered, so the caller can register it
        // with a fixed priority instead.
        if (node)
            dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // The parent owns the returned node, so the pointer is good until the node is removed.
    Node* child(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    // Sends a single finger. Calls with the same id belong to one touch, from BEGAN to ENDED.
    void touch(TouchPhase phase, float x, float y, int id = 0) { dispatcher->dispatchTouches(phase, {{id, Vec2(x, y)}}); }
    // Runs through a whole touch, so a listener that claims logs three lines and one that does not
    // logs one, and no finger stays down afterwards.
    void tap(float x = 10, float y = 10) {
        touch(TouchPhase::BEGAN, x, y);
        touch(TouchPhase::MOVED, x + 1, y + 1);
        touch(TouchPhase::ENDED, x + 1, y + 1);
    }

    Layer* layer = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventTest, TheNodeDrawnOnTopHearsFirst) {
    Node* back = child(layer, -5);
    Node* middle = child(layer, 0);
    Node* front = child(layer, 10);
    Node* insideFront = child(front, -1);  // drawn before its parent
    Node* lateEqual = child(layer, 0);     // same z as middle, added later: drawn after it
    Node* lifted = child(back, 0);
    lifted->setGlobalZOrder(1.f);          // global z beats the tree
    // Registered in an order that differs from the expected one, so the result has to come from
    // the drawing order and not from who was added first.
    for (auto [node, name] : std::vector<std::pair<Node*, const char*>>{
             {back, "back"}, {middle, "middle"}, {front, "front"}, {insideFront, "insideFront"},
             {lateEqual, "lateEqual"}, {lifted, "lifted"}, {layer, "layer"}})
        listen(node, name, false);
    auto* early = listen(nullptr, "fixedEarly", false);
    auto* late = listen(nullptr, "fixedLate", false);
    dispatcher->addEventListenerWithFixedPriority(early, -10);
    dispatcher->addEventListenerWithFixedPriority(late, 10);

    touch(TouchPhase::BEGAN, 1, 1);
    // Nodes hear in the reverse of the drawing order. Back has z -5 and is drawn before the layer
    // itself, so it comes after the layer, while its child lifted goes to the front through its
    // global z. Negative fixed priorities come before all the nodes, positive ones after them.
    EXPECT_EQ(log, (std::vector<std::string>{"fixedEarly:began", "lifted:began", "front:began", "insideFront:began",
                                             "lateEqual:began", "middle:began", "layer:began", "back:began",
                                             "fixedLate:began"}));
    // Nobody claimed the touch, so this logs nothing; it just takes the finger up again.
    touch(TouchPhase::ENDED, 1, 1);
}

TEST_F(EventTest, ReorderingChangesWhoHearsFirst) {
    Node* a = child(layer, 0);
    Node* b = child(layer, 0);
    listen(a, "a", false);
    listen(b, "b", false);
    tap();
    // The z stays 0, but the call puts a behind its equals as if it had been added last. The order
    // must follow at the next touch, without a step in between.
    layer->reorderChild(a, 0);  // a now drawn after b
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "a:began", "a:began", "b:began"}));
}

TEST_F(EventTest, ClaimingAndSwallowing) {
    struct Case {
        const char* name;
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // Swallowing works only together with a claim. In the last row the flag is set but the top
    // listener returns false, so the bottom one gets the whole touch.
    const Case cases[] = {
        {"claim_and_swallow", true, true, {"top:began", "top:moved", "top:ended"}},
        {"claim_without_swallow", true, false,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"no_claim_even_when_swallowing", false, true, {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The nodes of earlier rows stay under the layer, but without listeners they can no longer
        // add to the log.
        dispatcher->removeAllEventListeners();
        Node* bottom = child(layer, 0);
        Node* top = child(layer, 1);
        listen(top, "top", c.topClaims, c.topSwallows);
        listen(bottom, "bottom", true);
        tap();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
    }
}

TEST_F(EventTest, SwallowFlagMayChangeInsideTheHandler) {
    Node* bottom = child(layer, 0);
    Node* top = child(layer, 1);
    auto* l = listen(top, "top", true, false);
    // The flag is false when the handler is called and true when it returns. The dispatcher must
    // read it after the call, or the bottom listener would hear the touch begin.
    l->onTouchBegan = [this, l](Touch*, Event*) {
        log.push_back("top:began");
        l->setSwallowTouches(true);
        return true;
    };
    // Clearing the flag at the end must not let the bottom listener in: it was not offered the
    // start of this touch, so it gets no ending either.
    l->onTouchEnded = [this, l](Touch*, Event*) {
        log.push_back("top:ended");
        l->setSwallowTouches(false);
    };
    listen(bottom, "bottom", true);
    touch(TouchPhase::BEGAN, 5, 5);
    touch(TouchPhase::MOVED, 6, 6);
    touch(TouchPhase::ENDED, 6, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:moved", "top:ended"}));
}

TEST_F(EventTest, WhoGetsNothing) {
    struct Case {
        const char* name;
        // Puts the listener, its node or the dispatcher into the state under test. It gets the
        // whole fixture because some rows need the dispatcher or the director.
        std::function<void(EventTest&, Node*, EventListener*)> makeDeaf;
    };
    const Case cases[] = {
        {"disabled_listener", [](EventTest&, Node*, EventListener* l) { l->setEnabled(false); }},
        {"paused_node", [](EventTest&, Node* n, EventListener*) { n->pause(); }},
        {"dispatcher_switched_off", [](EventTest& t, Node*, EventListener*) { t.dispatcher->setEnabled(false); }},
        {"node_removed_but_alive",
         [](EventTest&, Node* n, EventListener*) {
             // Adds a reference that the pool gives back later. Without it, removing the node from
             // its parent could destroy it, and the row would test a freed node instead of a live
             // one outside the scene.
             n->retain();
             n->autorelease();  // freed at the end of the test's next step
             n->removeFromParent();
         }},
        {"node_in_a_covered_scene",
         [](EventTest& t, Node*, EventListener*) {
             t.director->pushScene(Scene::create());
             // The push takes effect in a step, so without this one the node's scene would still
             // be on top when the tap comes.
             t.step();
         }},
        {"listener_removed", [](EventTest& t, Node*, EventListener* l) { t.dispatcher->removeEventListener(l); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Node* node = child(layer, 0);
        auto* l = listen(node, "node", true);
        c.makeDeaf(*this, node, l);
        tap();
        EXPECT_TRUE(log.empty());
        // Back to a clean state for the next case.
        dispatcher->setEnabled(true);
        // True just for the row that pushed a scene. The pop needs its own step, so that the layer
        // is running again before the next row adds a node to it.
        if (director->getSceneStackSize() > 1) {
            director->popScene();
            step();
        }
        dispatcher->removeAllEventListeners();
        layer->removeAllChildren();
        // Drains the pool, which lets go of the node that one row kept alive.
        step();
    }
}

TEST_F(EventTest, NodeOutsideAnySceneGetsNothingUntilAdded) {
    Node* node = Node::create();
    // Keeps the node alive while it has no parent. The reference is given back after addChild(),
    // when the layer holds its own.
    node->retain();
    listen(node, "node", true);
    tap();
    EXPECT_TRUE(log.empty());
    layer->addChild(node);
    node->release();
    // The listener was registered once, before the node had a scene, and works as soon as the node
    // is added. The three entries are began, moved and ended.
    tap();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventTest, DisablingTheClaimerMidTouchDropsTheRest) {
    Node* node = child(layer, 0);
    auto* l = listen(node, "node", true);
    touch(TouchPhase::BEGAN, 1, 1);
    // Switched off while it owns the touch: the move and the end are dropped, not kept for later.
    // The second BEGAN uses the same finger id, so it also shows that the dropped touch left
    // nothing behind to block a new one.
    l->setEnabled(false);
    touch(TouchPhase::MOVED, 2, 2);
    touch(TouchPhase::ENDED, 2, 2);
    l->setEnabled(true);
    touch(TouchPhase::BEGAN, 1, 1);
    touch(TouchPhase::ENDED, 1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"node:began", "node:began", "node:ended"}));
}

TEST_F(EventTest, HandlerMayRemoveItsOwnNodeAndListener) {
    Node* top = child(layer, 1);
    Node* bottom = child(layer, 0);
    auto* l = listen(top, "top", false);
    // Replaces the handler set by listen(). The log entry is written before the removal and a
    // constant is returned after it, so nothing captured is used once the node has gone.
    l->onTouchBegan = [this, top](Touch*, Event*) {
        log.push_back("top:began");
        top->removeFromParent();  // frees the node (and, with it, this listener) while it runs
        return false;
    };
    listen(bottom, "bottom", false);
    tap();
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began", "bottom:began"}));
}

TEST_F(EventTest, HandlerMayRemoveAListenerFurtherDownTheOrder) {
    Node* top = child(layer, 1);
    Node* bottom = child(layer, 0);
    EventListener* lower = listen(bottom, "bottom", true);
    auto* l = listen(top, "top", false);
    // The lower listener is already in line for this touch when it is removed, and must be skipped
    // all the same. It would have claimed, so a late call would show in the log for all three
    // phases.
    l->onTouchBegan = [this, lower](Touch*, Event*) {
        log.push_back("top:began");
        dispatcher->removeEventListener(lower);
        return false;
    };
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
}

TEST_F(EventTest, AllAtOnceGetsTheUnswallowedFingersWithIdsAndLocations) {
    Node* pad = child(layer, 0);
    std::vector<std::string> seen;
    auto* multi = EventListenerTouchAllAtOnce::create();
    // Gets the fingers of one dispatch together in a single call, in the order they were passed
    // in.
    multi->onTouchesBegan = [&](const std::vector<Touch*>& ts, Event*) {
        for (Touch* t : ts) seen.push_back("began " + std::to_string(t->getId()));
    };
    multi->onTouchesMoved = [&](const std::vector<Touch*>& ts, Event*) {
        for (Touch* t : ts) {
            seen.push_back("moved " + std::to_string(t->getId()) + " from " +
                           std::to_string(static_cast<int>(t->getPreviousLocation().x)) + " to " +
                           std::to_string(static_cast<int>(t->getLocation().x)) + " start " +
                           std::to_string(static_cast<int>(t->getStartLocation().x)));
        }
    };
    multi->onTouchesEnded = [&](const std::vector<Touch*>& ts, Event*) {
        // Logs how many fingers came in this one call, so two separate calls would read "ended 1"
        // twice.
        seen.push_back("ended " + std::to_string(ts.size()));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(multi, pad);
    // A button above swallows what it claims: finger 9 only.
    Node* button = child(layer, 1);
    auto* one = listen(button, "button", false, true);
    // Claims by finger, so with swallowing on, finger 9 is taken out of the list for the pad while
    // 1 and 2 go on to it. The button's other handlers write to log, not to seen.
    one->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 9; };

    dispatcher->dispatchTouches(TouchPhase::BEGAN, {{1, Vec2(100, 0)}, {2, Vec2(200, 0)}, {9, Vec2(5, 5)}});
    dispatcher->dispatchTouches(TouchPhase::MOVED, {{1, Vec2(110, 0)}, {2, Vec2(190, 0)}});
    // The previous location is that of the last event, 110, while the start stays at 100. Finger 7
    // is left out because it has no touch to continue.
    dispatcher->dispatchTouches(TouchPhase::MOVED, {{1, Vec2(120, 0)}, {7, Vec2(1, 1)}});  // 7 never began
    // Finger 9 ends here too, but the pad is told of just two: a finger swallowed at its start
    // stays hidden from it to the end.
    dispatcher->dispatchTouches(TouchPhase::ENDED, {{1, Vec2(120, 0)}, {2, Vec2(190, 0)}, {9, Vec2(5, 5)}});
    EXPECT_EQ(seen, (std::vector<std::string>{"began 1", "began 2", "moved 1 from 100 to 110 start 100",
                                              "moved 2 from 200 to 190 start 200",
                                              "moved 1 from 110 to 120 start 100", "ended 2"}));
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(EventTest, LayerMultiTouchListenerCallsTheLayerHandlers) {
    struct Pinch : Layer {
        ENG_CREATE_FUNC(Pinch)
        void onTouchesMoved(const std::vector<Touch*>& touches, Event*) override { moved += touches.size(); }
        std::size_t moved = 0;
    };
    Pinch* pinch = Pinch::create();
    layer->addChild(pinch);
    // The layer hears touches through the listener added here; overriding the handler alone is not
    // what connects it.
    pinch->addMultiTouchListener();
    dispatcher->dispatchTouches(TouchPhase::BEGAN, {{1, Vec2(1, 1)}, {2, Vec2(2, 2)}});
    dispatcher->dispatchTouches(TouchPhase::MOVED, {{1, Vec2(3, 3)}, {2, Vec2(4, 4)}});
    // Ends both touches without an ENDED event, after which no finger may count as active.
    dispatcher->cancelAllTouches();
    // Adds up the fingers per call: one move event with two fingers makes 2.
    EXPECT_EQ(pinch->moved, 2u);
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(EventTest, KeysReachEnabledListenersOfRunningNodes) {
    std::vector<std::string> keys;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back(k == KeyCode::BACK ? "back down" : "other"); };
    keyboard->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(k == KeyCode::BACK ? "back up" : "other"); };
    dispatcher->addEventListenerWithSceneGraphPriority(keyboard, layer);
    dispatcher->dispatchKey(KeyCode::BACK, true);
    dispatcher->dispatchKey(KeyCode::BACK, false);
    keyboard->setEnabled(false);
    dispatcher->dispatchKey(KeyCode::BACK, true);
    // Enabled again before the layer is paused, so that the pause alone is the reason why the last
    // key is not heard.
    keyboard->setEnabled(true);
    layer->pause();
    dispatcher->dispatchKey(KeyCode::BACK, true);
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));
}

TEST_F(EventTest, BackKeyHandlerMayCloseAndFreeItsPopup) {
    std::vector<std::string> keys;
    auto* screenKeys = EventListenerKeyboard::create();
    screenKeys->onKeyPressed = [&](KeyCode, Event*) { keys.push_back("screen"); };
    dispatcher->addEventListenerWithSceneGraphPriority(screenKeys, layer);

    Layer* popup = Layer::create();
    layer->addChild(popup, 100);
    auto* popupKeys = EventListenerKeyboard::create();
    // The popup pointer is captured by value, as the listener goes away with the popup. The entry
    // is logged before the removal, and nothing captured is touched after it.
    popupKeys->onKeyPressed = [&, popup](KeyCode, Event*) {
        keys.push_back("popup");
        popup->removeFromParent();  // the last reference: popup and listener go while this runs
    };
    dispatcher->addEventListenerWithSceneGraphPriority(popupKeys, popup);
    // The step drains the autorelease pool, which leaves the parent's reference as the last one,
    // so the removal in the handler really destroys the popup.
    step();  // nobody else holds the popup now
    dispatcher->dispatchKey(KeyCode::BACK, true);
    dispatcher->dispatchKey(KeyCode::BACK, true);
    // A key is not used up by the first listener: the screen below hears the first press as well,
    // even though the popup was destroyed in the middle of that round. The second press finds the
    // screen alone.
    EXPECT_EQ(keys, (std::vector<std::string>{"popup", "screen", "screen"}));
    EXPECT_EQ(dispatcher->getListenersForTarget(layer).size(), 1u);
}

TEST_F(EventTest, StopPropagationEndsTheRound) {
    Node* top = child(layer, 1);
    Node* bottom = child(layer, 0);
    auto* l = listen(top, "top", false);
    l->onTouchBegan = [this](Touch*, Event* e) {
        log.push_back("top:began");
        // Ends the round for the listeners further down even though this one does not claim the
        // touch, so it works apart from claiming and swallowing.
        e->stopPropagation();
        return false;
    };
    listen(bottom, "bottom", false);
    touch(TouchPhase::BEGAN, 1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
    touch(TouchPhase::ENDED, 1, 1);
}

TEST_F(EventTest, ZeroFixedPriorityIsRefused) {
    auto* l = listen(nullptr, "fixed", true);
    // A fixed priority has to be below or above 0, the two sides of the scene graph listeners.
    // With 0 the call leaves the listener unregistered, and it hears nothing.
    dispatcher->addEventListenerWithFixedPriority(l, 0);
    EXPECT_FALSE(l->isRegistered());
    tap();
    EXPECT_TRUE(log.empty());
}

}  // namespace
