// When actions act, frame by frame: completion steps, duration-0 children in sequences, repeats.
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// A zero-length interval action that records when it starts, like a game's tag change.
class StartMarker : public ActionInterval {
public:
    // With a duration of 0 the marker takes no time of its own, so the step its callback records
    // is the step in which its sequence or node started it.
    static StartMarker* create(std::function<void()> onStart) {
        auto* a = new StartMarker();
        a->initWithDuration(0.f);
        a->_onStart = std::move(onStart);
        a->autorelease();
        return a;
    }
    // The base call comes first so that the target is set when the callback runs. The callback is
    // the marker's whole effect, as update() does nothing.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _onStart();
    }
    void update(float) override {}
    // The clone gets a copy of the callback, but variables captured by reference stay shared, so
    // both markers report to the same place.
    StartMarker* clone() const override { return create(_onStart); }
    StartMarker* reverse() const override { return clone(); }

private:
    std::function<void()> _onStart;
};

struct TimingCase {
    // Also the suffix of the generated test name, so it must be unique in the table and keep to
    // letters, digits and underscores.
    std::string name;
    // Builds the action; `mark` gives a CallFunc that records the step it ran in.
    std::function<Action*(const std::function<FiniteTimeAction*()>& mark)> build;
    std::vector<int> markSteps;  // steps (1 = first step after runAction) in which the marks fire
    int doneStep;                // the step after which the action is no longer running
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TimingCase.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class ActionTiming : public EngineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, FiresAndEndsOnTheExpectedSteps) {
    const TimingCase& c = GetParam();
    Layer* layer = runLayer();
    // Captured by reference, so a mark records the value at the moment it fires; one that fired
    // inside runAction() would record 0.
    int stepNo = 0;
    std::vector<int> fired;
    auto mark = [&]() -> FiniteTimeAction* { return CallFunc::create([&] { fired.push_back(stepNo); }); };
    layer->runAction(c.build(mark));
    EXPECT_TRUE(fired.empty()) << "nothing may act at the call";
    int doneAt = -1;
    // The counter is raised before step() runs, so marks see the number of the step they are in.
    // The limit of 400 ends the loop for an action that does not finish: doneAt then stays -1 and
    // the last check fails. The slowest row needs 61.
    for (stepNo = 1; stepNo <= 400 && doneAt < 0; ++stepNo) {
        step();
        if (layer->getNumberOfRunningActions() == 0) doneAt = stepNo;
    }
    EXPECT_EQ(fired, c.markSteps);
    EXPECT_EQ(doneAt, c.doneStep);
}

// At 1/60 s a step, 1 s is 60 steps, 0.5 s is 30 and 0.25 s is 15. A 1 s wait started in step 1
// ends in step 60, and the child after it acts in step 61.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionTiming,
    ::testing::Values(
        TimingCase{"interval_ends_on_its_last_frame",
                   [](auto&) { return MoveBy::create(1.f, Vec2(60, 0)); }, {}, 60},
        TimingCase{"zero_delay_takes_one_step", [](auto&) { return DelayTime::create(0.f); }, {}, 1},
        TimingCase{"instant_alone_acts_on_first_step", [](auto& mark) { return mark(); }, {1}, 1},
        TimingCase{"instant_after_wait_acts_on_next_step",
                   [](auto& mark) { return Sequence::create(DelayTime::create(1.f), mark(), nullptr); }, {61}, 61},
        TimingCase{"instant_first_in_sequence_acts_on_first_step",
                   [](auto& mark) { return Sequence::create(mark(), DelayTime::create(0.5f), nullptr); }, {1}, 30},
        TimingCase{"consecutive_instants_one_step_apart",
                   [](auto& mark) { return Sequence::create(mark(), mark(), mark(), nullptr); }, {1, 2, 3}, 3},
        TimingCase{"waits_in_a_row_do_not_drift",
                   [](auto& mark) {
                       // The first wait fills steps 1 to 30 and the mark fires in 31. The second
                       // wait counts from that same step, 31 to 60, so the next mark lands on 61;
                       // if the mark used up a step it would be 62.
                       return Sequence::create(DelayTime::create(0.5f), mark(), DelayTime::create(0.5f), mark(),
                                               nullptr);
                   },
                   {31, 61}, 61},
        TimingCase{"nested_sequence_instant_waits_for_next_step",
                   [](auto& mark) {
                       // The inner sequence starts in step 16 with its mark, its wait runs to step
                       // 30, and the outer mark follows in 31.
                       return Sequence::create(DelayTime::create(0.25f),
                                               Sequence::create(mark(), DelayTime::create(0.25f), nullptr), mark(),
                                               nullptr);
                   },
                   {16, 31}, 31},
        TimingCase{"repeat_keeps_the_period",
                   [](auto& mark) {
                       // A round is 15 steps long: the next round's wait shares the step of the
                       // mark before it, which gives 16, 31, 46 and 61.
                       return Repeat::create(Sequence::create(DelayTime::create(0.25f), mark(), nullptr), 4);
                   },
                   {16, 31, 46, 61}, 61},
        TimingCase{"repeat_of_instant_one_per_step", [](auto& mark) { return Repeat::create(mark(), 3); },
                   {1, 2, 3}, 3},
        TimingCase{"spawn_lasts_as_long_as_its_longest",
                   [](auto& mark) {
                       // The shorter wait is over after step 30, but the spawn stays running until
                       // the move ends in step 60.
                       return Spawn::create(MoveBy::create(1.f, Vec2(1, 1)), mark(), DelayTime::create(0.5f), nullptr);
                   },
                   {1}, 60},
        TimingCase{"ease_keeps_the_duration",
                   [](auto&) { return EaseBackOut::create(MoveBy::create(0.5f, Vec2(10, 0))); }, {}, 30},
        TimingCase{"speed_does_not_depend_on_action_count",
                   [](auto& mark) {
                       // Two waits side by side must still take 30 steps; if time advanced once
                       // per action, the mark would come early.
                       return Sequence::create(Spawn::create(DelayTime::create(0.5f), DelayTime::create(0.5f), nullptr),
                                               mark(), nullptr);
                   },
                   {31}, 31}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, RepeatForeverKeepsItsPhaseOverAThousandRounds) {
    Layer* layer = runLayer();
    std::vector<int> fired;
    int stepNo = 0;
    layer->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { fired.push_back(stepNo); }), nullptr)));
    // Round i fires in step 31 + 30 * i, so the last one, i = 999, falls exactly on the final
    // step, 30001. Rounding errors that add up to a single step anywhere would break the
    // comparison below.
    for (stepNo = 1; stepNo <= 30 * 1000 + 1; ++stepNo) step();
    ASSERT_EQ(fired.size(), 1000u);
    for (std::size_t i = 0; i < fired.size(); ++i) ASSERT_EQ(fired[i], 31 + 30 * static_cast<int>(i)) << "round " << i;
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
}

TEST_F(EngineTest, DurationZeroActionStartsOnTheStepAfterItsWait) {
    Layer* layer = runLayer();
    int stepNo = 0;
    int startedAt = -1;
    layer->runAction(Sequence::create(DelayTime::create(1.f), StartMarker::create([&] { startedAt = stepNo; }),
                                      nullptr));
    for (stepNo = 1; stepNo <= 70; ++stepNo) step();
    EXPECT_EQ(startedAt, 61);
}

TEST_F(EngineTest, RunActionStartsNothingUntilTheNextStep) {
    Layer* layer = runLayer();
    layer->setTag(-1);
    layer->runAction(StartMarker::create([layer] { layer->setTag(7); }));
    EXPECT_EQ(layer->getTag(), -1);
    step();
    EXPECT_EQ(layer->getTag(), 7);
}

// The outer callback runs in step 1. The action it adds to the other node must wait for step 2,
// even though step 1 is still in progress.
TEST_F(EngineTest, ActionsRunByACallbackStartInTheNextStep) {
    Layer* layer = runLayer();
    Node* other = Node::create();
    layer->addChild(other);
    int stepNo = 0, otherFired = -1;
    layer->runAction(Sequence::create(CallFunc::create([&] {
                                          other->runAction(CallFunc::create([&] { otherFired = stepNo; }));
                                      }),
                                      nullptr));
    for (stepNo = 1; stepNo <= 3; ++stepNo) step();
    EXPECT_EQ(otherFired, 2);
}

TEST_F(EngineTest, ActionsOnANodeNotYetInTheSceneWaitForIt) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    // The running action holds its target, which keeps this parentless node alive while the ten
    // steps drain the autorelease pool.
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    step(10);
    EXPECT_EQ(node->getPosition().x, 0.f);
    layer->addChild(node);
    // Exactly the 30 steps of the full 0.5 s: the ten steps spent outside the scene used up none
    // of the duration.
    step(30);
    EXPECT_FLOAT_EQ(node->getPosition().x, 30.f);
}

TEST_F(EngineTest, LargeFrameStillEndsAtTheTarget) {
    Layer* layer = runLayer();
    layer->runAction(Sequence::create(MoveTo::create(1.f, Vec2(100, 50)), ScaleTo::create(1.f, 2.f), nullptr));
    step(1, 5.f);  // a stall: the move ends in this step, the scale starts in the next
    EXPECT_EQ(layer->getPosition(), Vec2(100, 50));
    // The 4 s left over from the first stall are not passed on; the scale starts and ends within
    // this second one.
    step(1, 5.f);
    EXPECT_EQ(layer->getScale(), 2.f);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

}  // namespace
