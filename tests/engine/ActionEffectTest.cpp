// What actions do to their node: values part-way and at the end, stopping, removal, clone and reverse.
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Animation.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// One row of the table test: prepare sets the node up, build makes the action, the test runs it
// for a number of steps, and read turns the node's state into a float to compare with expected. A
// step is a sixtieth of a second, so 60 steps complete a one-second action.
struct EffectCase {
    // Also becomes the gtest name, so it must be unique and hold just letters, digits and
    // underscores.
    std::string name;
    // May be empty, in which case the node keeps its defaults; the test checks this before calling
    // it.
    std::function<void(Node*)> prepare;
    // A factory rather than a finished action, because the table is made before any fixture exists
    // and the action has to be created inside the running test.
    std::function<Action*()> build;
    int steps;
    // Returns a float for every property, so flags become 0 or 1 and one tolerance check serves
    // the whole table.
    std::function<float(const Node*)> read;
    float expected;
};

// Found by gtest through the argument's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class ActionEffect : public EngineTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(ActionEffect, LeavesTheNodeAsExpected) {
    const EffectCase& c = GetParam();
    Layer* layer = runLayer();
    Node* node = Node::create();
    layer->addChild(node);
    if (c.prepare) c.prepare(node);
    node->runAction(c.build());
    step(c.steps);
    EXPECT_NEAR(c.read(node), c.expected, 1e-3f);
}

auto posX = [](const Node* n) { return n->getPosition().x; };
auto posY = [](const Node* n) { return n->getPosition().y; };
auto scaleX = [](const Node* n) { return n->getScaleX(); };
auto scaleY = [](const Node* n) { return n->getScaleY(); };
auto rotation = [](const Node* n) { return n->getRotation(); };
auto rotationY = [](const Node* n) { return n->getRotation3D().y; };
auto opacity = [](const Node* n) { return static_cast<float>(n->getOpacity()); };
auto green = [](const Node* n) { return static_cast<float>(n->getColor().g); };
auto visible = [](const Node* n) { return n->isVisible() ? 1.f : 0.f; };
auto flippedX = [](const Node* n) { return n->isFlippedX() ? 1.f : 0.f; };
// Builds a prepare function. The coordinates are captured by value because the inner lambda
// outlives this call.
auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };

// Some rows worked out: MoveTo from 100 to 0 has done a quarter after 15 steps, giving 75, so its
// start is read when it starts. RotateTo from 350 to 10 goes up by 20, not down by 340, and is at
// 360 halfway. Two hops in one second take 30 steps each, so step 15 is the first peak, 40.
// EaseBackOut at 0.7 yields 1.0802 of the way, hence 108.020; EaseBackIn at 0.3 mirrors it with
// -8.020.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionEffect,
    ::testing::Values(
        EffectCase{"move_by_halfway", at(10, 0), [] { return MoveBy::create(1.f, Vec2(60, 0)); }, 30, posX, 40.f},
        EffectCase{"move_by_end", at(10, 0), [] { return MoveBy::create(1.f, Vec2(60, 0)); }, 60, posX, 70.f},
        EffectCase{"move_to_end", at(10, 5), [] { return MoveTo::create(0.5f, Vec2(-20, 80)); }, 30, posY, 80.f},
        EffectCase{"move_to_reads_start_when_it_starts", at(100, 0),
                   [] { return MoveTo::create(1.f, Vec2(0, 0)); }, 15, posX, 75.f},
        EffectCase{"scale_to_per_axis", nullptr, [] { return ScaleTo::create(0.5f, 2.f, 0.5f); }, 30, scaleY, 0.5f},
        EffectCase{"scale_by_multiplies",
                   [](Node* n) { n->setScale(3.f); }, [] { return ScaleBy::create(0.5f, 0.5f); }, 30, scaleX, 1.5f},
        EffectCase{"rotate_to_turns_the_short_way",
                   [](Node* n) { n->setRotation(350.f); }, [] { return RotateTo::create(1.f, 10.f); }, 30, rotation,
                   360.f},
        EffectCase{"rotate_by_adds",
                   [](Node* n) { n->setRotation(30.f); }, [] { return RotateBy::create(1.f, -90.f); }, 60, rotation,
                   -60.f},
        EffectCase{"rotate_by_3d_turns_about_y", nullptr,
                   [] { return RotateBy::create(1.f, Vec3(0, -90, 0)); }, 60, rotationY, -90.f},
        EffectCase{"fade_out_halfway", nullptr, [] { return FadeOut::create(1.f); }, 30, opacity, 128.f},
        EffectCase{"fade_in_from_zero",
                   [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.2f); }, 12, opacity, 255.f},
        EffectCase{"fade_to_value", nullptr, [] { return FadeTo::create(0.5f, 40); }, 30, opacity, 40.f},
        EffectCase{"tint_to", nullptr, [] { return TintTo::create(1.f, 0, 55, 0); }, 60, green, 55.f},
        EffectCase{"jump_peaks_halfway_through_a_hop", at(0, 0),
                   [] { return JumpBy::create(1.f, Vec2(100, 0), 40.f, 2); }, 15, posY, 40.f},
        EffectCase{"jump_lands_on_the_target", at(0, 0),
                   [] { return JumpTo::create(1.f, Vec2(100, 20), 40.f, 3); }, 60, posY, 20.f},
        EffectCase{"ease_back_out_overshoots", at(0, 0),
                   [] { return EaseBackOut::create(MoveBy::create(1.f, Vec2(100, 0))); }, 42, posX, 108.020f},
        EffectCase{"ease_back_in_backs_up_first", at(0, 0),
                   [] { return EaseBackIn::create(MoveBy::create(1.f, Vec2(100, 0))); }, 18, posX, -8.020f},
        EffectCase{"ease_ends_on_the_target", at(0, 0),
                   [] { return EaseElasticOut::create(MoveBy::create(1.f, Vec2(100, 0))); }, 60, posX, 100.f},
        EffectCase{"ease_sine_in_out_halfway", at(0, 0),
                   [] { return EaseSineInOut::create(MoveBy::create(1.f, Vec2(100, 0))); }, 30, posX, 50.f},
        EffectCase{"ease_bounce_out_ends", at(0, 0),
                   [] { return EaseBounceOut::create(MoveBy::create(1.f, Vec2(100, 0))); }, 60, posX, 100.f},
        EffectCase{"hide", nullptr, [] { return Hide::create(); }, 1, visible, 0.f},
        EffectCase{"show_after_hide",
                   [](Node* n) { n->setVisible(false); }, [] { return Show::create(); }, 1, visible, 1.f},
        EffectCase{"place", nullptr, [] { return Place::create(Vec2(7, 9)); }, 1, posY, 9.f},
        EffectCase{"flip_x", nullptr, [] { return FlipX::create(true); }, 1, flippedX, 1.f},
        EffectCase{"blink_restores_visibility", nullptr, [] { return Blink::create(0.5f, 3); }, 31, visible, 1.f},
        EffectCase{"reverse_of_sequence_comes_back", at(0, 0),
                   [] {
                       // Goes right and then up, one second in all.
                       auto* go = Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)),
                                                   MoveBy::create(0.5f, Vec2(0, 30)), nullptr);
                       // The reverse must undo the parts in opposite order, down and then left,
                       // which brings x from 30 back to 0. Both halves take 120 steps, so 130 run
                       // past the end.
                       return Sequence::create(go, go->reverse(), nullptr);
                   },
                   130, posX, 0.f},
        EffectCase{"clone_runs_independently", at(0, 0),
                   [] {
                       auto* move = MoveBy::create(0.25f, Vec2(10, 0));
                       // Clones are used because a running action keeps its own start and elapsed
                       // time, which one object listed three times would share. Three moves of 10
                       // give 30 after 45 steps, and the remaining 15 must change nothing.
                       return Sequence::create(move, move->clone(), move->clone(), nullptr);
                   },
                   60, posX, 30.f}),
    [](const auto& info) { return info.param.name; });

// Records every start and stop, as a sound action would.
class Probe : public ActionInterval {
public:
    // The log is borrowed and must outlive the action, as stop() still writes to it. The new
    // object is autoreleased, so whoever wants to keep it has to retain it.
    static Probe* create(float d, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->initWithDuration(d);
        p->_log = log;
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        _log->push_back("start");
    }
    void stop() override {
        _log->push_back("stop");
        ActionInterval::stop();
    }
    // Leaves the node alone; the duration in the base class is what brings the action to its end.
    void update(float) override {}
    // Copies write to the same log, so their starts and stops would show up there too.
    Probe* clone() const override { return create(_duration, _log); }
    Probe* reverse() const override { return clone(); }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(EngineTest, StopIsCalledOnceWhicheverWayTheActionEnds) {
    struct Ending {
        const char* name;
        std::function<void(Node*, Action*)> end;
        // A Probe lasts 0.5 s, or 30 steps: 40 let it run out by itself, 5 interrupt it midway.
        int stepsBefore;
    };
    const Ending endings[] = {
        {"runs_out", [](Node*, Action*) {}, 40},
        {"stop_all", [](Node* n, Action*) { n->stopAllActions(); }, 5},
        {"stop_action", [](Node* n, Action* a) { n->stopAction(a); }, 5},
        {"stop_by_tag", [](Node* n, Action*) { n->stopActionByTag(3); }, 5},
        {"removed_with_cleanup", [](Node* n, Action*) { n->removeFromParent(); }, 5},
        {"inside_sequence_stop_all",
         [](Node* n, Action*) { n->stopAllActions(); }, 5},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        Layer* layer = runLayer();
        Node* node = Node::create();
        // Removal drops the parent's reference, so without this one the node could be gone before
        // its actions are counted below.
        node->retain();  // looked at after its removal
        layer->addChild(node);
        std::vector<std::string> log;
        // Wrapping the Probe in a Sequence checks that stopping the outer action reaches the inner
        // one. The cast gives both branches of the conditional the common type Action*.
        Action* action = std::string(e.name) == "inside_sequence_stop_all"
                             ? static_cast<Action*>(Sequence::create(Probe::create(0.5f, &log), nullptr))
                             : Probe::create(0.5f, &log);
        // Needed by the stop_by_tag ending; the others ignore it.
        action->setTag(3);
        node->runAction(action);
        step(e.stepsBefore);
        e.end(node, action);
        // Runs longer than a whole Probe after the ending, so a late second stop or a restart
        // would appear in the log.
        step(40);
        EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->release();
        // Every ending gets a fresh director. The fixture's pointer must be set again, since the
        // old object is gone and step and runLayer belong to the fixture.
        Director::destroyInstance();
        director = Director::getInstance();
    }
}

TEST_F(EngineTest, StoppingBeforeTheFirstStepNeverStarts) {
    Layer* layer = runLayer();
    std::vector<std::string> log;
    layer->runAction(Probe::create(1.f, &log));
    // Starting is left to the first step, not done by runAction. An action dropped before that has
    // nothing to undo, so stop is not logged either.
    layer->stopAllActions();
    step(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, TagsCountsAndLookups) {
    Layer* layer = runLayer();
    auto* a = DelayTime::create(1.f);
    auto* b = DelayTime::create(2.f);
    a->setTag(5);
    b->setTag(5);
    layer->runAction(a);
    layer->runAction(b);
    // Has no tag set, so the lookups and stops for tag 5 must pass it by and it stays as the one
    // remaining action.
    layer->runAction(RepeatForever::create(DelayTime::create(0.1f)));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 3u);
    // Two actions share the tag; the lookup gives the one added first.
    EXPECT_EQ(layer->getActionByTag(5), a);
    // Stops just the first match, which is why b is found next; stopActionByTag differs here from
    // stopAllActionsByTag.
    layer->stopActionByTag(5);
    EXPECT_EQ(layer->getActionByTag(5), b);
    layer->stopAllActionsByTag(5);
    EXPECT_EQ(layer->getActionByTag(5), nullptr);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
    // 600 steps are ten seconds, about a hundred rounds of the 0.1 s delay.
    step(600);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u) << "repeat forever never ends";
}

TEST_F(EngineTest, RemoveSelfAtTheEndOfASequenceFreesTheNode) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    layer->addChild(node);
    bool after = false;
    // The move takes 6 steps, so the removal falls within the 10 run below. The layer holds the
    // node, and removing it can free both the node and the sequence being stepped, so the test
    // does not touch the node afterwards.
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; }), nullptr));
    step(10);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(after) << "removal with cleanup stops the rest of the sequence";
    step(2);  // with ASan, any later touch of the freed node or action would show here
}

TEST_F(EngineTest, CallbackMayStopItsOwnSequenceAndFreeItsNode) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    layer->addChild(node);
    int later = 0;
    // The callback ends the sequence that is calling it. Inside, removeFromParent comes last
    // because it may free the node, and the raw pointer must not be used after that.
    node->runAction(Sequence::create(CallFunc::create([node] {
                                         node->stopAllActions();
                                         node->removeFromParent();
                                     }),
                                     CallFunc::create([&] { ++later; }), nullptr));
    step(3);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(EngineTest, PausedNodeHoldsItsActions) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    layer->addChild(node);
    node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    step(10);
    node->pause();
    // Paused steps must not count as elapsed time: the move covers 1 per step, so it stays at 10
    // here and needs just the 50 steps after resume to reach 60.
    step(100);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10.f);
    node->resume();
    step(50);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.f);
}

// A node that keeps its current frame alive and records each frame it is given, so the test can
// see what Animate showed and when.
class FrameNode : public Node, public FrameTarget {
public:
    static FrameNode* create() { return createAutoreleased<FrameNode>(); }
    ~FrameNode() override {
        if (_frame) _frame->release();
    }
    void setDisplayFrame(Ref* frame) override {
        // The new frame is retained before the old one is released, so setting the same frame
        // again cannot free it in between. Null is accepted and clears the frame.
        if (frame) frame->retain();
        if (_frame) _frame->release();
        _frame = frame;
        shown.push_back(frame);
    }
    Ref* getDisplayFrame() const override { return _frame; }
    // Holds plain pointers without a reference; they serve for comparison and should not be
    // dereferenced.
    std::vector<Ref*> shown;

private:
    Ref* _frame = nullptr;
};

TEST_F(EngineTest, AnimateShowsEachFrameForItsDelayAndRestores) {
    Layer* layer = runLayer();
    FrameNode* node = FrameNode::create();
    layer->addChild(node);
    Node* original = Node::create();
    node->setDisplayFrame(original);
    // Forgets the entry made by setting the original frame, so that the record starts with the
    // animation.
    node->shown.clear();
    // Plain nodes can act as frames because setDisplayFrame takes any Ref.
    std::vector<Node*> frames{Node::create(), Node::create()};
    Animation* animation = Animation::createWithFrames(frames, 0.5f, 3);  // 2 frames x 0.5 s x 3 loops
    ASSERT_NE(animation, nullptr);
    animation->setRestoreOriginalFrame(true);
    node->runAction(Animate::create(animation));
    std::vector<int> changeSteps;
    for (int s = 1; s <= 180; ++s) {
        std::size_t before = node->shown.size();
        // Stepping one at a time ties every change to its step number.
        step();
        if (node->shown.size() != before) changeSteps.push_back(s);
    }
    // The first frame appears on step 1, and a change follows every 30 steps, or 0.5 s. That makes
    // six frames, alternating between the two; the seventh change, on step 180, puts the original
    // back.
    EXPECT_EQ(changeSteps, (std::vector<int>{1, 30, 60, 90, 120, 150, 180}));
    ASSERT_EQ(node->shown.size(), 7u);
    EXPECT_EQ(node->shown[0], frames[0]);
    EXPECT_EQ(node->shown[1], frames[1]);
    EXPECT_EQ(node->shown[5], frames[1]);
    EXPECT_EQ(node->getDisplayFrame(), original) << "restored at the end";
    // An animation without frames is refused with null.
    EXPECT_EQ(Animation::create({}, 0.1f), nullptr);
}

TEST_F(EngineTest, FactoriesRefuseWhatCannotRun) {
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(DelayTime::create(-1.f), nullptr);
    // MoveTo knows just its target, not where it will start, so it has no reverse to offer;
    // MoveBy, used above, does.
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
    Layer* layer = runLayer();
    // A refused action can be handed straight to runAction, which returns null in turn.
    EXPECT_EQ(layer->runAction(nullptr), nullptr);
    // A null in the list ends it there.
    auto* seq = Sequence::create(DelayTime::create(1.f), nullptr, DelayTime::create(5.f));
    ASSERT_NE(seq, nullptr);
    // The delay after the null is not read, so the length is 1 and not 6.
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.f);
}

}  // namespace
