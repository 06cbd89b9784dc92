/*
 * Tests the small effects of the game by starting one on a node, stepping the director frame by
 * frame and looking at the node's scale or tag, or at the calls the audio backend recorded.
 * EffectsTest supplies the running scene and the node; RoundFade adds a GL context and a picture
 * for the scene transition. Effects advance only when a frame is stepped, so times are compared
 * with a tolerance of a few sixtieths of a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "AppFixture.h"
#include "app/Effects.h"
#include "app/TransitionRoundFade.h"
#include "app/VuSoundAction.h"
#include "app/VuTagChange.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/render/TextureCache.h"

namespace {

using Op = eng::RecordingAudioBackend::Op;

// A running scene with one node on it, so actions and timers advance with the director.
class EffectsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        scene_ = eng::Scene::create();
        node_ = eng::Node::create();
        scene_->addChild(node_);
        eng::Director::getInstance()->runWithScene(scene_);
        stepFrames(1);
        start_ = eng::Clock::monotonicSeconds();
        // Drops whatever was recorded during set-up, so the tests can compare exact numbers of
        // calls.
        audio_->clearCalls();
    }

    std::vector<eng::RecordingAudioBackend::Call> calls(Op op) const { return audio_->getCalls(op); }

    eng::Scene* scene_ = nullptr;
    eng::Node* node_ = nullptr;
};

TEST_F(EffectsTest, PlaySfxStopsItsOwnPreviousSoundOnly)
{
    playSFX("first.mp3");
    // TagSFX holds the id of the latest playSFX sound and the second playSFX overwrites it, so the
    // first id is kept here for comparison.
    unsigned first = TagSFX;
    TapSound();
    playSFX("second.mp3");
    // What reaches the device, leaving out the harmless stop of "no sound yet" (id 0).
    std::vector<std::string> seen;
    // Stays 0 until the tap sound has been seen; stops of id 0 are filtered out below, so nothing
    // is labelled "stop tap" by accident.
    unsigned tap = 0;
    for (const auto& call : audio_->getCalls()) {
        if (call.op == Op::PlayEffect) seen.push_back("play " + call.file);
        if (call.op == Op::PlayEffect && call.file == "common tap.mp3") tap = call.id;
        if (call.op == Op::StopEffect && call.id != 0)
            seen.push_back(call.id == first ? "stop first" : call.id == tap ? "stop tap" : "stop other");
    }
    // The list has no "stop tap": the second playSFX ends the first sound and leaves the tap
    // playing.
    EXPECT_EQ((std::vector<std::string>{"play first.mp3", "play common tap.mp3", "stop first", "play second.mp3"}),
              seen);
    auto plays = calls(Op::PlayEffect);
    ASSERT_EQ(3u, plays.size());
    EXPECT_EQ(plays[2].id, TagSFX);
    EXPECT_FALSE(plays[2].loop);
}

TEST_F(EffectsTest, BackgroundMusicReplacesTheTuneAndLoops)
{
    playBackgroundMusic("title.mp3");
    auto all = audio_->getCalls();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(Op::StopMusic, all[0].op);
    EXPECT_EQ(Op::PlayMusic, all[1].op);
    EXPECT_TRUE(all[1].loop);
    EXPECT_EQ("title.mp3", all[1].file);
}

TEST_F(EffectsTest, TapEffectSquashesAndSettlesAtButtonScale)
{
    // The vertical scale at which a button rests; the horizontal one is 1. It is a global, which
    // the next test's SetUp resets.
    BtnScaleY = 0.95f;
    TapEffect(node_);
    // The starting values lie outside the expected range, so the first frame replaces each of
    // them.
    float widest = 0, narrowest = 10, flattest = 10;
    double settled = -1;
    while (elapsed() < 1.0) {
        stepFrames(1);
        widest = std::max(widest, node_->getScaleX());
        narrowest = std::min(narrowest, node_->getScaleX());
        flattest = std::min(flattest, node_->getScaleY());
        // Keeps only the first frame with no action left. If the effect never ended, settled would
        // stay at -1 and fail the time check.
        if (settled < 0 && node_->getNumberOfRunningActions() == 0) settled = elapsed();
    }
    EXPECT_NEAR(1.2f, widest, 0.001f);
    EXPECT_NEAR(0.85f, narrowest, 0.001f);
    // The vertical squash is relative to the button scale: 0.9 x 0.95 = 0.855.
    EXPECT_NEAR(0.9f * 0.95f, flattest, 0.001f);
    EXPECT_NEAR(0.45, settled, 2.5 / 60);  // three 0.15 s scales
    EXPECT_FLOAT_EQ(1.0f, node_->getScaleX());
    EXPECT_FLOAT_EQ(0.95f, node_->getScaleY());
}

TEST_F(EffectsTest, ScaleInOutPulsesUntilStoppedByItsTag)
{
    BtnScaleY = 0.95f;
    ScaleInOutEffect(node_);
    // One pulse lasts a second, with its peak at the half and rest at the whole seconds. The extra
    // frame matters little: 0.1 over 30 frames is about 0.003 a frame, inside the 0.01 allowed.
    stepUntil(0.5 + 1.0 / 60);
    EXPECT_NEAR(1.1f, node_->getScaleX(), 0.01f);
    stepUntil(5.0 + 1.0 / 60);
    EXPECT_NEAR(1.0f, node_->getScaleX(), 0.01f);  // still going after five rounds
    EXPECT_NEAR(0.95f, node_->getScaleY(), 0.01f);
    // The pulse does not end by itself, so the tag is the handle for stopping it.
    ASSERT_NE(nullptr, node_->getActionByTag(kScaleInOutTag));
    node_->stopActionByTag(kScaleInOutTag);
    EXPECT_EQ(0u, node_->getNumberOfRunningActions());
}

TEST_F(EffectsTest, PopupItemAppearsAfterItsDelayAndSettles)
{
    node_->setScale(1.0f);
    PopupItemEffect(node_, 0.5f, 0.1f, true);
    // No frame has been stepped yet: the call itself sets the scale to 0, so the item cannot flash
    // at full size during the delay.
    EXPECT_FLOAT_EQ(0.0f, node_->getScale());
    stepUntil(0.49);
    EXPECT_FLOAT_EQ(0.0f, node_->getScale());
    EXPECT_TRUE(calls(Op::PlayEffect).empty());
    stepUntil(0.55);
    EXPECT_GT(node_->getScale(), 0.9f);  // visible, on its way down from 2
    auto pops = calls(Op::PlayEffect);
    ASSERT_EQ(1u, pops.size());
    EXPECT_EQ("level popup tool pop.mp3", pops[0].file);
    EXPECT_NEAR(0.5, pops[0].moment - start_, 2.5 / 60);
    // By 0.3 s after the 0.5 s delay the item rests at scale 1 and no action is left on it.
    stepUntil(0.8 + 2.0 / 60);
    EXPECT_FLOAT_EQ(1.0f, node_->getScale());
    EXPECT_EQ(0u, node_->getNumberOfRunningActions());

    audio_->clearCalls();
    // With false as the last argument the same movement runs without the pop sound, here with no
    // delay either.
    PopupItemEffect(node_, 0.0f, 0.1f, false);
    stepFrames(30);
    EXPECT_TRUE(calls(Op::PlayEffect).empty());
    EXPECT_FLOAT_EQ(1.0f, node_->getScale());
}

TEST_F(EffectsTest, SoundActionIsCutWhenItsTimeIsUp)
{
    // The sound should start at 0.25 s and be stopped at 0.75 s, so running to 1.0 s covers both.
    // The start is measured from the test and the stop from the recorded start, so a late start
    // does not count twice.
    node_->runAction(eng::Sequence::create(eng::DelayTime::create(0.25f), VuSoundAction::create("long.mp3", 0.5f, 0)));
    stepUntil(1.0);
    auto plays = calls(Op::PlayEffect);
    auto stops = calls(Op::StopEffect);
    ASSERT_EQ(1u, plays.size());
    ASSERT_EQ(1u, stops.size());
    EXPECT_EQ("long.mp3", plays[0].file);
    EXPECT_EQ(plays[0].id, stops[0].id);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_NEAR(0.25, plays[0].moment - start_, 1.5 / 60);
    EXPECT_NEAR(0.5, stops[0].moment - plays[0].moment, 1.5 / 60);
}

TEST_F(EffectsTest, SoundActionStopsWithItsTargetsActions)
{
    auto* action = VuSoundAction::create("loop.mp3", 2.0f, 1);
    node_->runAction(action);
    stepUntil(0.3);
    ASSERT_EQ(1u, calls(Op::PlayEffect).size());
    EXPECT_TRUE(calls(Op::PlayEffect)[0].loop);
    EXPECT_TRUE(calls(Op::StopEffect).empty());
    // No frame is stepped between this and the check, so the sound has to be stopped within the
    // call. The action still had about 1.7 s to run, so its own end cannot be the cause.
    node_->stopAllActions();
    auto stops = calls(Op::StopEffect);
    ASSERT_EQ(1u, stops.size());
    EXPECT_EQ(calls(Op::PlayEffect)[0].id, stops[0].id);

    // Removing the node from the tree does the same.
    audio_->clearCalls();
    node_->runAction(VuSoundAction::create("again.mp3", 2.0f, 0));
    stepFrames(2);
    node_->removeFromParent();
    ASSERT_EQ(1u, calls(Op::StopEffect).size());
}

TEST_F(EffectsTest, SoundActionOfNoLengthStartsAndStopsInOneStep)
{
    node_->runAction(VuSoundAction::create("blip.mp3", 0.0f, 0));
    stepFrames(1);
    ASSERT_EQ(1u, calls(Op::PlayEffect).size());
    ASSERT_EQ(1u, calls(Op::StopEffect).size());
    // The stepped clock stands still within a frame, so the two moments can be compared exactly.
    EXPECT_DOUBLE_EQ(calls(Op::PlayEffect)[0].moment, calls(Op::StopEffect)[0].moment);
}

TEST_F(EffectsTest, SoundActionCopiesKeepFileDurationAndLoop)
{
    auto* action = VuSoundAction::create("a.mp3", 0.7f, 1);
    ASSERT_NE(nullptr, action);
    const VuSoundAction* original = action;
    // Calls through the const pointer can reach only const versions of clone and reverse, while
    // the plain pointer also admits non-const ones; both ways must give a full copy.
    for (VuSoundAction* copy : {original->clone(), original->reverse(), action->clone(), action->reverse()}) {
        ASSERT_NE(nullptr, copy);
        EXPECT_NE(action, copy);
        EXPECT_EQ("a.mp3", copy->getFileName());
        EXPECT_FLOAT_EQ(0.7f, copy->getDuration());
        EXPECT_EQ(1, copy->getIDD());
        // A copy has not started a sound, so its id is 0.
        EXPECT_EQ(0u, copy->getID());
    }
}

TEST_F(EffectsTest, TagChangeActsOnTheNextStep)
{
    ASSERT_EQ(-1, node_->getTag());
    node_->runAction(VuTagChange::create(7));
    // runAction only queues the change; the tag is still the default until a frame is stepped.
    EXPECT_EQ(-1, node_->getTag());
    stepFrames(1);
    EXPECT_EQ(7, node_->getTag());

    // After a wait: on the step after the one in which the wait ended.
    node_->setTag(-1);
    node_->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), VuTagChange::create(0)));
    int frames = 0;
    // The limit of 120 frames ends the loop if the tag never changes; the checks below then fail
    // instead of the test hanging.
    while (node_->getTag() == -1 && frames < 120) {
        stepFrames(1);
        ++frames;
    }
    EXPECT_EQ(0, node_->getTag());
    // 0.5 s is 30 frames of 1/60 s, and the tag change takes one more: 31.
    EXPECT_EQ(31, frames);
}

// The iris picture and a GL context: the transition is about what the sprite does.
class RoundFade : public EffectsTest {
protected:
    void SetUp() override
    {
        // Like every other drawing fixture: without a GL context the test fails rather than passing unseen.
        gl_ = eng::GLContext::createHeadless(64, 64);
        ASSERT_TRUE(gl_ && gl_->makeCurrent()) << "no headless GL context";
        EffectsTest::SetUp();
        // A plain 16 by 16 picture with every byte at 255 is enough. It goes into dir_, which the
        // base SetUp made the only search path, so the transition finds it by name.
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        eng::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), 16, 16));
        ASSERT_TRUE(image.saveToFile(dir_.file("VuTransitionRoundFade.png")));
    }

    void TearDown() override
    {
        // The base TearDown destroys the director, so the GL context has to outlive it and is
        // released last.
        EffectsTest::TearDown();
        gl_.reset();
    }

    std::unique_ptr<eng::GLContext> gl_;
};

TEST_F(RoundFade, IrisClosesOverTheOldSceneAndOpensOverTheNew)
{
    auto* next = eng::Scene::create();
    auto* transition = TransitionRoundFade::create(1.0f, next);
    ASSERT_NE(nullptr, transition);
    transition->retain();  // looked at after the director has let it go
    eng::Director::getInstance()->replaceScene(transition);
    stepFrames(1);
    auto* iris = transition->getChildByTag(TransitionRoundFade::kIrisTag);
    ASSERT_NE(nullptr, iris);
    EXPECT_EQ(2, iris->getLocalZOrder());
    EXPECT_NEAR(17.0f, iris->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(384, iris->getPosition().x);
    EXPECT_FLOAT_EQ(512, iris->getPosition().y);
    EXPECT_FALSE(next->isVisible());
    EXPECT_TRUE(scene_->isVisible());

    // Frame by frame: the scenes swap when the iris is closed, half-way through.
    double swappedAt = -1;
    float closedScale = 100, smallest = 100;
    while (elapsed() < 0.9) {
        stepFrames(1);
        smallest = std::min(smallest, iris->getScale());
        // Catches the first frame in which the old scene is hidden. The new one must already show
        // in that same frame, so there is no frame with neither.
        if (swappedAt < 0 && !scene_->isVisible()) {
            swappedAt = elapsed();
            closedScale = iris->getScale();
            EXPECT_TRUE(next->isVisible());
        }
        if (swappedAt < 0) {
            EXPECT_FALSE(next->isVisible());
        }
    }
    EXPECT_NEAR(0.5, swappedAt, 2.5 / 60);
    // The allowance is the distance covered in 2.5 frames at 17 per 30 frames, about 1.4, because
    // the swap may be noticed a little after the iris was fully closed.
    EXPECT_NEAR(1.0f, closedScale, 17.0f * 2.5f / 30);
    // The iris closes to exactly 1 and never goes below it.
    EXPECT_FLOAT_EQ(1.0f, smallest);
    // At a steady pace from 1 to 17 it would be near 1 + 16 x 0.4 / 0.5 = 13.8 at 0.9 s, so 12
    // leaves room for a few frames.
    EXPECT_GT(iris->getScale(), 12.0f);  // opening again
    // Until it has finished, the transition itself is the running scene; the new scene takes over
    // only afterwards.
    EXPECT_EQ(transition, eng::Director::getInstance()->getRunningScene());

    stepUntil(1.0 + 4.0 / 60);
    EXPECT_EQ(next, eng::Director::getInstance()->getRunningScene());
    EXPECT_EQ(nullptr, transition->getChildByTag(TransitionRoundFade::kIrisTag));
    transition->release();
}

TEST_F(RoundFade, WithoutTheIrisPictureTheSceneStillChangesOnTime)
{
    std::remove(dir_.file("VuTransitionRoundFade.png").c_str());
    // Deleting the file is not enough, as a texture loaded earlier could still be served from the
    // cache.
    eng::Director::getInstance()->getTextureCache()->removeAllTextures();
    auto* next = eng::Scene::create();
    eng::Director::getInstance()->replaceScene(TransitionRoundFade::create(0.1f, next));
    // The checks at 0.05 s and 0.2 s lie on either side of the 0.1 s length: a missing picture may
    // neither cut the transition short nor hold it up.
    stepUntil(0.05);
    EXPECT_NE(next, eng::Director::getInstance()->getRunningScene());
    stepUntil(0.2);
    EXPECT_EQ(next, eng::Director::getInstance()->getRunningScene());
}

}  // namespace
