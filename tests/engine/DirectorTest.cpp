// The scene stack and the frame: run, replace, push and pop with their trace lines, covered scenes
// standing still, transitions, main-loop pause, resolution, and what a step frees.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/Ref.h"
#include "engine/actions/TransitionFade.h"

using namespace eng;
using enginetest::EngineTest;

namespace game {
// Screens as the game names them, inside a namespace to check that the trace drops it.
struct MainScreen : Layer {
    // Supplies the static create() that screen() calls. The type's own name is what the trace and
    // getScreenName() report.
    ENG_CREATE_FUNC(MainScreen)
};
struct PlayArea : Layer {
    ENG_CREATE_FUNC(PlayArea)
};
struct DesignBook : Layer {
    ENG_CREATE_FUNC(DesignBook)
};
struct ExitPopup : Layer {
    ENG_CREATE_FUNC(ExitPopup)
};
}  // namespace game

namespace {

// Builds a scene that takes its name from the layer type L. The pointer stored in layerOut is
// borrowed and lives as long as the scene holds the layer, so a test that looks at it after the
// scene is gone has to retain it. Hand the scene to the director before the next step, which
// drains the autorelease pool.
template <class L>
Scene* screen(L** layerOut = nullptr) {
    Scene* scene = Scene::create();
    L* layer = L::create();
    scene->addChild(Node::create());  // a non-layer first child does not name the scene
    scene->addChild(layer);
    if (layerOut) *layerOut = layer;
    return scene;
}

TEST_F(EngineTest, SceneChangesTakeEffectAtTheNextStepAndAreTraced) {
    game::MainScreen* main = nullptr;
    Scene* first = screen(&main);
    // This call only queues the scene: there is no running scene until the step, and the layer has
    // not entered yet either.
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(main->isRunning());
    step();
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(main->isRunning());

    // Adding a layer to a scene that already runs is traced at once as "layer", unlike layers that
    // were there before the scene started.
    main->addChild(game::ExitPopup::create(), 100);  // a popup over the running screen
    director->pushScene(screen<game::DesignBook>());
    step();
    director->popScene();
    step();
    director->replaceScene(screen<game::PlayArea>());
    step();
    // The first scene and a replacement are both traced as "scene" with the name, a push as "push"
    // with the name, and a pop as the bare word.
    EXPECT_EQ(trace, (std::vector<std::string>{"scene MainScreen", "layer ExitPopup", "push DesignBook", "pop",
                                               "scene PlayArea"}));
}

TEST_F(EngineTest, LayersBuiltBeforeTheSceneRunsAreNotTraced) {
    Scene* scene = Scene::create();
    auto* screenLayer = game::PlayArea::create();
    screenLayer->addChild(Layer::create());  // an overlay built with the screen
    scene->addChild(screenLayer);
    director->runWithScene(scene);
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"scene PlayArea"}));
}

TEST_F(EngineTest, CoveredSceneStandsStillAndResumesWhereItWas) {
    game::PlayArea* shop = nullptr;
    director->runWithScene(screen(&shop));
    step();
    Node* customer = Node::create();
    shop->addChild(customer);
    customer->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    int ticks = 0;
    // An interval of 0 makes the timer fire once in each step the scene runs, so ticks counts the
    // steps the shop was active.
    shop->schedule([&](float) { ++ticks; }, 0.f, "poll");
    step(30);
    ASSERT_FLOAT_EQ(customer->getPosition().x, 30.f);
    ASSERT_EQ(ticks, 30);

    director->pushScene(screen<game::DesignBook>());
    // 120 steps are far more than the 30 the walk still needs, so a covered scene that kept moving
    // would have reached 60 by now.
    step(120);
    // The push lands after the step's actions and timers, so the first of these frames still moved it.
    EXPECT_FLOAT_EQ(customer->getPosition().x, 31.f);
    EXPECT_FALSE(shop->isRunning());
    // Copied before the pop, because ticks goes on counting once the shop is back.
    const int ticksWhileCovered = ticks;

    director->popScene();
    // The pop also lands at the end of its step, so the shop gets 29 of these 30 steps: 31 + 29 =
    // 60 for the position as well as for the ticks.
    step(30);
    EXPECT_FLOAT_EQ(customer->getPosition().x, 60.f) << "the walk finishes after the uncovering";
    EXPECT_TRUE(shop->isRunning());
    EXPECT_EQ(ticksWhileCovered, 31);
    EXPECT_EQ(ticks, 31 + 29);
}

// Scene changes asked for within one frame, before the step that carries them out: the shop floor stays
// on the stack in every case, so it must come back with its timer still ticking.
TEST_F(EngineTest, SceneStillOnTheStackKeepsItsTimersThroughChangesInOneFrame) {
    struct Case {
        const char* name;
        // Each word stands for one director call in the loop below, and "|" takes a step, so the
        // words between two bars are requests made in the same frame.
        std::vector<std::string> calls;  // made in one frame
        std::vector<std::string> traceAfter;
    };
    // What is traced is the net change of a frame. A push and a pop cancel out and leave no line;
    // a push followed by a replace shows just the scene that ends up on top; two pushes show the
    // upper one. Going back to the root over two scenes gives a single "pop".
    const Case cases[] = {
        {"push_then_pop", {"push", "pop"}, {}},
        {"push_then_replace_then_pop_later", {"push", "replace", "|", "pop"}, {"scene MainScreen", "pop"}},
        {"push_twice_then_pop_to_root_later", {"push", "push2", "|", "root"}, {"push MainScreen", "pop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::PlayArea* shop = nullptr;
        director->runWithScene(screen(&shop));
        step();
        // Drops the "scene PlayArea" line of the setup, so the comparison at the end covers just
        // the calls of this case.
        trace.clear();
        int ticks = 0;
        shop->schedule([&](float) { ++ticks; }, 0.f, "poll");
        for (const std::string& call : c.calls) {
            if (call == "push") director->pushScene(screen<game::DesignBook>());
            if (call == "replace") director->replaceScene(screen<game::MainScreen>());
            if (call == "pop") director->popScene();
            if (call == "root") director->popToRootScene();
            if (call == "push2") director->pushScene(screen<game::MainScreen>());
            if (call == "|") step();
        }
        // Carries out the last request and lets things settle. The ticks are then compared over
        // three further steps, so the result does not depend on how many fired while scenes were
        // changing.
        step(5);
        EXPECT_EQ(director->getRunningScene(), shop->getParent());
        EXPECT_TRUE(shop->isRunning());
        const int before = ticks;
        step(3);
        EXPECT_EQ(ticks, before + 3) << "the shop floor's timer still runs";
        EXPECT_EQ(trace, c.traceAfter);
        // Each case starts with an empty scene stack. The fixture's pointer has to be renewed
        // along with the director, because step() calls through it; the trace sink is set apart
        // from the director and keeps working.
        Director::destroyInstance();
        director = Director::getInstance();
    }
}

TEST_F(EngineTest, ReplacedSceneIsCleanedUpAndFreed) {
    // Static because a local struct cannot use the function's automatic variables. It is set back
    // to 0 for each round of the loop.
    static int destroyed;
    struct Counted : Scene {
        static Counted* create() { return createAutoreleased<Counted>(); }
        ~Counted() override { ++destroyed; }
    };
    // Replacing the running scene; and leaving a screen pushed over two others for a new one, by popping
    // to the bottom scene and replacing it in the same frame: the covered bottom scene must go too.
    for (const bool fromPushedScreen : {false, true}) {
        SCOPED_TRACE(fromPushedScreen ? "popped to the bottom, then replaced" : "running scene replaced");
        destroyed = 0;
        Counted* old = Counted::create();
        old->addChild(Layer::create());
        director->runWithScene(old);
        step();
        int calls = 0;
        // Due after 30 steps, well within the 60 taken after the replacement, so a timer that
        // survived the cleanup would show up in calls.
        old->scheduleOnce([&](float) { ++calls; }, 0.5f, "late");
        // 100 s is about 6000 steps, so the action cannot end by itself during the test. If
        // cleanup did not stop it, its hold would keep the scene alive and destroyed would stay 0.
        old->runAction(DelayTime::create(100.0f));  // a running action holds its node until cleaned up
        if (fromPushedScreen) {
            director->pushScene(screen<game::DesignBook>());
            director->pushScene(screen<game::PlayArea>());
            step();
            // Both requests are made before a step, so the bottom scene is uncovered and replaced
            // without running in between. It must still be cleaned up like a scene that was
            // running.
            director->popToRootScene();
        }
        director->replaceScene(screen<game::MainScreen>());
        step(60);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(director->getSceneStackSize(), 1u);
        EXPECT_EQ(static_cast<Scene*>(director->getRunningScene())->getScreenName(), "MainScreen");
    }
}

TEST_F(EngineTest, PopToLevelAndPoppingTheLastScene) {
    director->runWithScene(screen<game::MainScreen>());
    director->pushScene(screen<game::PlayArea>());
    director->pushScene(screen<game::DesignBook>());
    // One step is enough for all three requests, and each scene gets its place on the stack, also
    // the ones that were covered before they ever ran.
    step();
    EXPECT_EQ(director->getSceneStackSize(), 3u);
    director->popToRootScene();
    step();
    EXPECT_EQ(director->getSceneStackSize(), 1u);
    EXPECT_EQ(static_cast<Scene*>(director->getRunningScene())->getScreenName(), "MainScreen");
    EXPECT_FALSE(director->isEnding());
    // Popping the only scene left marks the director as ending right away, without waiting for a
    // step.
    director->popScene();
    EXPECT_TRUE(director->isEnding());
}

// A game-made transition: counts frames itself, then finishes.
class CountingTransition : public TransitionScene {
public:
    static CountingTransition* create(float duration, Scene* in) {
        auto* t = new CountingTransition();
        // Fails when the incoming scene is the one already running. The object has not been
        // autoreleased at that point, so it is deleted by hand.
        if (!t->initWithDuration(duration, in)) {
            delete t;
            return nullptr;
        }
        t->autorelease();
        return t;
    }
    // Notes the two scenes as they are on entry, then runs the countdown as an action on the
    // transition itself. For 0.5 s the wait takes 30 steps and finish() is called in the step
    // after it.
    void onEnter() override {
        TransitionScene::onEnter();
        sawIn = getInScene();
        sawOut = getOutScene();
        runAction(Sequence::create(DelayTime::create(_duration), CallFunc::create([this] { finish(); }), nullptr));
    }
    // Null until onEnter() has run. Both pointers are borrowed and the test just compares them.
    Scene* sawIn = nullptr;
    Scene* sawOut = nullptr;
};

TEST_F(EngineTest, TransitionSeesBothScenesAndHandsOverWhenFinished) {
    game::MainScreen* mainLayer = nullptr;
    Scene* from = screen(&mainLayer);
    mainLayer->retain();  // looked at after its scene is gone
    director->runWithScene(from);
    step();
    game::PlayArea* playLayer = nullptr;
    Scene* to = screen(&playLayer);
    int outTicks = 0;
    mainLayer->schedule([&](float) { ++outTicks; }, 0.f, "t");
    std::vector<std::string> touches;
    auto* l = EventListenerTouchOneByOne::create();
    // Returns false, so the touch is not claimed and the listener adds at most one entry per
    // finger put down.
    l->onTouchBegan = [&](Touch*, Event*) {
        touches.push_back("play");
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, playLayer);

    auto* transition = CountingTransition::create(0.5f, to);
    ASSERT_NE(transition, nullptr);
    director->replaceScene(transition);
    step();
    EXPECT_EQ(director->getRunningScene(), transition);
    EXPECT_EQ(transition->sawIn, to);
    EXPECT_EQ(transition->sawOut, from);
    EXPECT_TRUE(playLayer->isRunning()) << "the incoming scene has entered";
    // The listener's layer is running by now, which shows that running is not enough: the
    // transition has to end before touches get through. The ENDED call closes the touch so the
    // finger can be used again later.
    director->getEventDispatcher()->dispatchTouches(TouchPhase::BEGAN, {{0, Vec2(1, 1)}});
    director->getEventDispatcher()->dispatchTouches(TouchPhase::ENDED, {{0, Vec2(1, 1)}});
    EXPECT_TRUE(touches.empty()) << "no scene hears touches during a transition";

    // Leaves room for the 30 steps of the wait, the one that calls finish() and the handover to
    // the incoming scene.
    step(40);
    EXPECT_EQ(director->getRunningScene(), to);
    EXPECT_FALSE(mainLayer->isRunning());
    const int ticksAtEnd = outTicks;
    // The retain above keeps the layer alive, so if the ticks stop it is because of the cleanup
    // and not because the timer's owner was destroyed.
    step(10);
    EXPECT_EQ(outTicks, ticksAtEnd) << "the outgoing scene was cleaned up";
    director->getEventDispatcher()->dispatchTouches(TouchPhase::BEGAN, {{0, Vec2(1, 1)}});
    EXPECT_EQ(touches, (std::vector<std::string>{"play"}));
    // The transition itself does not appear in the trace; the incoming scene is named, and just
    // once.
    EXPECT_EQ(trace, (std::vector<std::string>{"scene MainScreen", "scene PlayArea"}));
    EXPECT_EQ(CountingTransition::create(1.f, to), nullptr) << "a scene cannot transition to itself";
    mainLayer->release();
}

TEST_F(EngineTest, PushedTransitionKeepsTheCoveredSceneAlive) {
    game::PlayArea* shop = nullptr;
    director->runWithScene(screen(&shop));
    step();
    int ticks = 0;
    shop->schedule([&](float) { ++ticks; }, 0.f, "t");
    director->pushScene(CountingTransition::create(0.2f, screen<game::DesignBook>()));
    step(30);
    director->popScene();
    step(5);
    // The 5 steps after the pop can add at most 5 ticks, so passing 15 also needs the shop to have
    // ticked while the 0.2 s transition, 12 steps long, was playing over it.
    EXPECT_GT(ticks, 15) << "timers of the uncovered scene run again";
    EXPECT_TRUE(shop->isRunning());
    EXPECT_EQ(trace, (std::vector<std::string>{"scene PlayArea", "push DesignBook", "pop"}));
}

TEST_F(EngineTest, FadeGoesThroughBlackAndShowsTheNewSceneHalfway) {
    director->runWithScene(screen<game::MainScreen>());
    step();
    Scene* from = director->getRunningScene();
    // The old scene is still asked whether it runs after the fade has let go of it, so the test
    // needs a reference of its own.
    from->retain();
    Scene* to = screen<game::PlayArea>();
    auto* fade = TransitionFade::create(1.f, to);
    director->replaceScene(fade);
    step();
    ASSERT_NE(fade->getCurtain(), nullptr);
    std::vector<int> opacity;
    bool inShownBeforeHalf = false;
    for (int i = 1; i <= 62; ++i) {
        step();
        // Checked before the curtain is read, since the fade may be freed once another scene is
        // running.
        if (director->getRunningScene() != fade) break;
        opacity.push_back(fade->getCurtain()->getOpacity());
        if (i < 30 && to->isVisible()) inShownBeforeHalf = true;
    }
    EXPECT_FALSE(inShownBeforeHalf);
    // Has to be an ASSERT, as the lines below index into the vector. Entry i holds the opacity
    // after i + 1 steps: entry 29 is the half second, and entry 5 is 6 of the 30 steps to black,
    // about 51 if the fade is linear.
    ASSERT_GE(opacity.size(), 60u);
    EXPECT_EQ(opacity[29], 255) << "fully black at half time";
    EXPECT_LT(opacity[5], 80);
    EXPECT_LT(opacity.back(), 10);
    EXPECT_EQ(director->getRunningScene(), to);
    EXPECT_TRUE(to->isVisible());
    EXPECT_FALSE(from->isRunning());
    EXPECT_EQ(trace.back(), "scene PlayArea");
    from->release();
}

TEST_F(EngineTest, PausedMainLoopRunsNoTimersButStillChangesScenes) {
    Layer* layer = runLayer();
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, 0.f, "t");
    layer->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    director->pause();
    step(30);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(layer->getPosition().x, 0.f);
    // A pause stops timers and actions but not the scene change, which is carried out by the next
    // step all the same.
    director->replaceScene(screen<game::PlayArea>());
    step();
    EXPECT_EQ(trace.back(), "scene PlayArea");
    director->resume();
    step();
    EXPECT_EQ(ticks, 0) << "the old scene is gone";

    // Goes further than pause(): the steps are ignored altogether, which shows in a frame count
    // that stands still.
    director->stopAnimation();
    const uint64_t frames = director->getTotalFrames();
    step(5);
    EXPECT_EQ(director->getTotalFrames(), frames);
    director->startAnimation();
}

TEST_F(EngineTest, ExactFitResolution) {
    director->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    // 768 / 600 and 1024 / 800 are both 1.28. Frame pixels count down from the top left and design
    // points up from the bottom left, so pixel (300, 800) becomes (384, 0) and pixel (0, 0)
    // becomes (0, 1024).
    director->setFramePixelSize(600, 800);
    EXPECT_EQ(director->getWinSize(), Size(768, 1024));
    EXPECT_EQ(director->getVisibleSize(), Size(768, 1024));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_TRUE(director->convertFramePixelToDesign(Vec2(0, 0)).fuzzyEquals(Vec2(0, 1024), 1e-3f));
    EXPECT_TRUE(director->convertFramePixelToDesign(Vec2(300, 800)).fuzzyEquals(Vec2(384, 0), 1e-3f));
    // Both projections show the design area edge to edge at z = 0.
    for (Projection p : {Projection::_2D, Projection::_3D}) {
        director->setProjection(p);
        Mat4 m = director->getProjectionMatrix();
        // The corners of the design area must land on the corners of clip space, which runs from
        // -1 to 1 on both axes.
        EXPECT_TRUE(m.transformPoint(Vec2(0, 0)).fuzzyEquals(Vec2(-1, -1), 1e-3f));
        EXPECT_TRUE(m.transformPoint(Vec2(768, 1024)).fuzzyEquals(Vec2(1, 1), 1e-3f));
    }
}

TEST_F(EngineTest, StepDrainsTheAutoreleasePool) {
    static int destroyed;
    destroyed = 0;
    struct Counted : Node {
        static Counted* create() { return createAutoreleased<Counted>(); }
        ~Counted() override { ++destroyed; }
    };
    Layer* layer = runLayer();
    Counted::create();              // nobody keeps it
    // The drain takes away the pool's reference to this one too, but the layer holds another, so
    // the count stays at 1 while the pool is empty.
    layer->addChild(Counted::create());  // the parent keeps it
    step();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

}  // namespace
