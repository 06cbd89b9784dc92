// Node timers: phase over long runs, counts, replacement, pausing, and removal from inside callbacks.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/Scheduler.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// One row of the timer table. Call number i, counted from 0, is expected on frame firstFrame +
// period * i.
struct PhaseCase {
    const char* name;
    float interval;
    float delay;
    // Counts the calls after the first one, so 2 gives three calls and 0 gives one.
    unsigned repeat;
    int firstFrame;   // frame of the first call
    int period;       // frames between calls
    // For an endless timer this is (10000 - firstFrame) / period + 1, rounded down: for 0.1 s,
    // 9994 / 6 gives 1665, plus 1 is 1666.
    int expectedCalls;
};

// googletest finds this overload through the argument's type and prints the case name where it
// would otherwise dump the struct's bytes.
void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class TimerPhase : public EngineTest, public ::testing::WithParamInterface<PhaseCase> {};

// 10,000 frames at 1/60 s: every call lands exactly on its frame; float accumulation would slip.
TEST_P(TimerPhase, CallsLandOnExactFramesOverTenThousandFrames) {
    const PhaseCase& c = GetParam();
    Layer* layer = runLayer();
    int frame = 0;
    std::vector<int> calls;
    // The callback captures frame by reference and so records the number the loop has set for the
    // step in progress.
    layer->schedule([&](float) { calls.push_back(frame); }, c.interval, c.repeat, c.delay, "timer");
    for (frame = 1; frame <= 10000; ++frame) step();
    // Fatal on purpose: a wrong count ends the test here instead of producing a failure for each
    // shifted call below.
    ASSERT_EQ(static_cast<int>(calls.size()), c.expectedCalls);
    for (std::size_t i = 0; i < calls.size(); ++i)
        ASSERT_EQ(calls[i], c.firstFrame + c.period * static_cast<int>(i)) << "call " << i;
}

// With no delay the first call comes after one full interval, 0.1 s being frame 6. With a delay
// the first call comes when the delay ends and the interval counts from there: 0.5 s and 0.25 s
// give frames 30, 45, 60. An interval of 0 means every frame. The single-shot row has period 0
// because no second call follows.
INSTANTIATE_TEST_SUITE_P(
    Table, TimerPhase,
    ::testing::Values(PhaseCase{"tenth_of_a_second", 0.1f, 0.f, REPEAT_FOREVER, 6, 6, 1666},
                      PhaseCase{"one_second", 1.f, 0.f, REPEAT_FOREVER, 60, 60, 166},
                      PhaseCase{"third_of_a_second", 1.f / 3.f, 0.f, REPEAT_FOREVER, 20, 20, 500},
                      PhaseCase{"delay_then_interval", 0.25f, 0.5f, REPEAT_FOREVER, 30, 15, 665},
                      PhaseCase{"repeat_count_is_extra_calls", 0.5f, 0.f, 2, 30, 30, 3},
                      PhaseCase{"once_after_delay", 0.f, 2.f, 0, 120, 0, 1},
                      PhaseCase{"every_frame", 0.f, 0.f, REPEAT_FOREVER, 1, 1, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ScheduleOnceFiresOnceWithItsDelay) {
    Layer* layer = runLayer();
    std::vector<float> args;
    layer->scheduleOnce([&](float dt) { args.push_back(dt); }, 0.5f, "once");
    EXPECT_TRUE(layer->isScheduled("once"));
    // 29 frames are about 0.483 s, one frame short of the delay.
    step(29);
    EXPECT_TRUE(args.empty());
    step(100);
    ASSERT_EQ(args.size(), 1u);
    // The argument is the time the timer has waited, not the length of the frame in which it
    // fires.
    EXPECT_FLOAT_EQ(args[0], 0.5f);
    // Firing also drops the key.
    EXPECT_FALSE(layer->isScheduled("once"));
}

TEST_F(EngineTest, SameKeyReplacesOtherKeysStay) {
    Layer* layer = runLayer();
    int a = 0, b = 0, c = 0;
    layer->schedule([&](float) { ++a; }, 0.1f, "k");
    layer->schedule([&](float) { ++b; }, 0.1f, "k");
    layer->schedule([&](float) { ++c; }, 0.1f, "other");
    step(60);
    // The second schedule under "k" took the place of the first before any frame ran, so the first
    // callback is never called.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(c, 10);
    layer->unschedule("k");
    step(60);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(c, 20);
    layer->unscheduleAllCallbacks();
    step(60);
    EXPECT_EQ(c, 20);
}

TEST_F(EngineTest, PausedNodeTimersStandStillAndKeepTheirPhase) {
    Layer* layer = runLayer();
    int frame = 0;
    std::vector<int> calls;
    layer->schedule([&](float) { calls.push_back(frame); }, 0.5f, "t");
    for (frame = 1; frame <= 40; ++frame) step();  // one call at 30, 10 frames into the next period
    layer->pause();
    // Frames 41 to 140 pass while paused, 100 in all. The call due at 60 therefore moves to 160,
    // and the next follows 30 frames later.
    for (; frame <= 140; ++frame) step();
    layer->resume();
    for (; frame <= 200; ++frame) step();
    EXPECT_EQ(calls, (std::vector<int>{30, 160, 190}));
}

TEST_F(EngineTest, TimersOfANodeOutsideTheSceneWaitUntilItEnters) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    node->retain();  // kept across frames while outside the tree
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.1f, "t");
    step(30);
    EXPECT_EQ(calls, 0);
    layer->addChild(node);
    node->release();
    // The 30 frames spent outside the tree count for nothing: the full 0.1 s, 6 frames, starts
    // when the node enters.
    step(6);
    EXPECT_EQ(calls, 1);
}

TEST_F(EngineTest, RemovingALayerCancelsItsPendingCalls) {
    Layer* screen = runLayer();
    auto* popup = Layer::create();
    Node* inner = Node::create();
    popup->addChild(inner);
    screen->addChild(popup);
    int calls = 0;
    popup->scheduleOnce([&](float) { ++calls; }, 0.5f, "close");
    inner->schedule([&](float) { ++calls; }, 0.1f, "blink");
    // Three frames are 0.05 s, before either timer is due. The blink timer belongs to a child of
    // the popup, so removing the popup must cancel timers throughout its subtree.
    step(3);
    popup->removeFromParent();
    step(100);
    EXPECT_EQ(calls, 0);
}

TEST_F(EngineTest, CallbackMayRemoveAndFreeItsOwnNode) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    layer->addChild(node);
    int calls = 0;
    node->schedule(
        [&, node](float) {
            ++calls;
            node->removeFromParent();  // the last reference goes; the node must outlive this callback
        },
        0.f, "t");
    step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(EngineTest, CallbackMayUnscheduleOthersAndScheduleNewOnes) {
    Layer* layer = runLayer();
    int frame = 0;
    std::vector<std::string> log;
    layer->schedule(
        [&](float) {
            log.push_back("first@" + std::to_string(frame));
            // "second" is due in this same frame, after "first", and must be skipped although the
            // pass over the timers has already begun.
            layer->unschedule("second");
            layer->unschedule("first");
            // A timer added during the pass waits for the next frame, hence third@2 and not
            // third@1. Its references to log and frame stay valid because both belong to the test,
            // not to this callback.
            layer->schedule([&](float) { log.push_back("third@" + std::to_string(frame)); }, 0.f, "third");
        },
        0.f, "first");
    layer->schedule([&](float) { log.push_back("second@" + std::to_string(frame)); }, 0.f, "second");
    for (frame = 1; frame <= 3; ++frame) step();
    EXPECT_EQ(log, (std::vector<std::string>{"first@1", "third@2", "third@3"}));
}

class Ticker : public Node {
public:
    static Ticker* create() { return createAutoreleased<Ticker>(); }
    void update(float dt) override {
        total += dt;
        // There is no null check, so order must be set before the first update arrives; the test
        // does that before scheduling.
        order->push_back(name);
    }
    float total = 0.f;
    std::vector<std::string>* order = nullptr;
    std::string name;
};

TEST_F(EngineTest, PerFrameUpdatesRunInPriorityThenSchedulingOrder) {
    Layer* layer = runLayer();
    std::vector<std::string> order;
    const std::pair<const char*, int> tickers[] = {{"a", 5}, {"b", -3}, {"c", 5}, {"d", 0}};
    for (const auto& [name, priority] : tickers) {
        Ticker* t = Ticker::create();
        t->name = name;
        t->order = &order;
        layer->addChild(t);
        t->scheduleUpdateWithPriority(priority);
    }
    step();
    // Lower priorities run first: b at -3, then d at 0. a and c share 5 and keep the order in
    // which they were scheduled.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c"}));
    // Equal z keeps insertion order, so index 0 is "a".
    auto* first = static_cast<Ticker*>(layer->getChildren()[0]);
    first->unscheduleUpdate();
    order.clear();
    step(59);
    // Only the first step reached it, so its total stays at one frame while the other three tick
    // 59 times each.
    EXPECT_NEAR(first->total, enginetest::kFrame, 1e-6);
    EXPECT_EQ(order.size(), 59u * 3u);
}

TEST_F(EngineTest, TimeScaleSpeedsUpTimers) {
    Layer* layer = runLayer();
    int calls = 0;
    layer->schedule([&](float) { ++calls; }, 1.f, "t");
    director->getScheduler()->setTimeScale(2.f);
    // 60 frames at double speed are 2 s of scheduler time, enough for two calls of a 1 s timer.
    step(60);
    EXPECT_EQ(calls, 2);
}

}  // namespace
