/*
 * Checks what the demoClass calls cause once a DesktopHost is registered. Each test but the last
 * installs its own host through install, makes calls on demoClass, steps the director and reads
 * the outcome from host_, from the item locks or from the collected trace lines. The prompt test
 * also sends touches and keys through the event dispatcher, to see whether they reach the scene
 * underneath. The last test runs with no host registered.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "DesktopHost.h"
#include "QuitPrompt.h"
#include "app/demoClass.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace {

class DesktopHostTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        stepFrames(1);
        // Time is counted again from here, so the frame spent bringing up the scene is not part of
        // the limits given to stepUntil.
        start_ = eng::Clock::monotonicSeconds();
    }

    void TearDown() override
    {
        // The host goes first, while the director and the store it may have worked with still
        // exist.
        host_.reset();
        AppFixture::TearDown();
    }

    // host_ owns the object and eng::Host is handed a plain pointer to it, so host_ has to stay in
    // place for as long as the test makes calls.
    DesktopHost& install(DesktopHost::Options options)
    {
        host_ = std::make_unique<DesktopHost>(std::move(options));
        eng::Host::set(host_.get());
        return *host_;
    }

    std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopHostTest, EveryCallIsTracedByItsMethod)
{
    install({});
    demoClass::QelPromotion_ShowHomeScreenPopup(false);
    demoClass::QelPromotion_ShowHomeScreenPopup(true);
    demoClass::ShowFullScreenAd();
    demoClass::setMultiTouchOn(true);
    EXPECT_TRUE(host_->isMultiTouchOn());
    demoClass::setMultiTouchOn(false);
    EXPECT_FALSE(host_->isMultiTouchOn());
    // Comparing the whole list fixes the order too, and one extra "host " line would fail it.
    EXPECT_EQ((std::vector<std::string>{"host mainScreenFalse", "host mainScreenTrue", "host showInterstitialAd",
                                        "host multitouchon", "host multitouchoff"}),
              traceLinesStartingWith("host "));
}

TEST_F(DesktopHostTest, RewardedVideoPaysTheOfferedItemAfterItPlays)
{
    install({});
    demoClass::showVideoAd("Item1");
    demoClass::showVideoAd("Item2");  // the later offer is the one paid
    EXPECT_TRUE(host_->isVideoPlaying());
    // The two checks bracket the end of the video: still locked at 1.9 s, unlocked by 2.1 s.
    stepUntil(1.9);
    EXPECT_FALSE(demoClass::isItemUnlock("Item2"));
    stepUntil(2.1);
    EXPECT_FALSE(host_->isVideoPlaying());
    EXPECT_TRUE(demoClass::isItemUnlock("Item2"));
    EXPECT_FALSE(demoClass::isItemUnlock("Item1"));
    EXPECT_EQ(1u, traceLinesStartingWith("log bridge Reward getReward").size());
    // Two offers were made, so the test waits well past the first payment to catch a second one.
    stepUntil(5.0);
    EXPECT_EQ(1u, traceLinesStartingWith("log bridge Reward getReward").size());  // paid once
}

TEST_F(DesktopHostTest, FailingVideosReportFailureAndPayNothing)
{
    DesktopHost::Options options;
    options.videoFails = true;
    install(options);
    demoClass::showVideoAd("Item2");
    stepUntil(3.0);
    EXPECT_FALSE(demoClass::isItemUnlock("Item2"));
    EXPECT_EQ(1u, traceLinesStartingWith("log bridge Reward Video Fail Callback").size());
}

// The back key handed to the host asks "Quit Ink Parlour?" over the screen: yes quits, no or the back key
// again takes the prompt away; while it is shown the screen below gets no touch and no key, and a second
// hand-over shows no second prompt.
TEST_F(DesktopHostTest, BackKeyHandedToTheHostAsksBeforeQuitting)
{
    int quits = 0;
    DesktopHost::Options options;
    // Quitting is replaced by a counter, so the "yes" answer leaves the test process running.
    options.quit = [&] { ++quits; };
    install(options);
    // The screen below counts what reaches it.
    int touchesBelow = 0, keysBelow = 0;
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    eng::Node* screen = eng::Director::getInstance()->getRunningScene();
    auto* touch = eng::EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true, which claims it for this
    // listener.
    touch->onTouchBegan = [&](eng::Touch*, eng::Event*) { return ++touchesBelow, true; };
    events->addEventListenerWithSceneGraphPriority(touch, screen);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](eng::KeyCode, eng::Event*) { ++keysBelow; };
    events->addEventListenerWithSceneGraphPriority(keys, screen);
    int finger = 1;
    // BEGAN and ENDED share one finger id, and the id goes up only afterwards, so each tap is a
    // new touch.
    auto tap = [&](eng::Vec2 at) {
        events->dispatchTouches(eng::TouchPhase::BEGAN, {{finger, at}});
        events->dispatchTouches(eng::TouchPhase::ENDED, {{finger++, at}});
        stepFrames(1);
    };
    // The listener below counts releases only, so one press and release adds at most 1 to
    // keysBelow.
    auto back = [&] {
        events->dispatchKey(eng::KeyCode::BACK, true);
        events->dispatchKey(eng::KeyCode::BACK, false);
        stepFrames(1);
    };

    struct Case {
        const char* answer;
        std::function<void()> give;
        int quits;
    };
    const Case cases[] = {
        {"back key", back, 0},
        {"no", [&] { tap(QuitPrompt::kNo); }, 0},
        {"yes", [&] { tap(QuitPrompt::kYes); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The counters and the listeners on the scene are shared by all cases, and the closing
        // back() of a case leaves keysBelow at 1, so each case starts from zero.
        quits = touchesBelow = keysBelow = 0;
        demoClass::getInstance();
        stepFrames(1);
        QuitPrompt* prompt = host_->quitPrompt();
        ASSERT_NE(prompt, nullptr);
        // Asked again while the prompt is up, the host must keep the same object; the pointer
        // comparison would notice a replacement.
        demoClass::getInstance();
        EXPECT_EQ(host_->quitPrompt(), prompt) << "one prompt at a time";
        tap(eng::Vec2{384, 900});  // beside the buttons: nothing, and not for the screen below either
        EXPECT_EQ(host_->quitPrompt(), prompt);
        c.give();
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(touchesBelow, 0);
        EXPECT_EQ(keysBelow, 0);
        if (c.quits == 0) {
            EXPECT_EQ(host_->quitPrompt(), nullptr);
        }
        // Once the prompt is gone the screen has its keys again.
        if (c.quits == 0) {
            back();
            EXPECT_EQ(keysBelow, 1);
        } else if (QuitPrompt* left = host_->quitPrompt()) {
            left->removeFromParent();  // the program would have ended
        }
    }
    // Three cases with two getInstance calls each give six lines: the second call is traced even
    // though it opens nothing.
    EXPECT_EQ(std::vector<std::string>(6, "host getInstance"), traceLinesStartingWith("host "));
}

TEST_F(DesktopHostTest, WithoutAHostOrJavaVmCallsAreSkippedSilently)
{
    eng::Host::set(nullptr);
    demoClass::showVideoAd("Item1");
    demoClass::setMultiTouchOn(true);
    demoClass::getInstance();
    // The offered item is stored even when there is no host to play a video, so the write does not
    // depend on one.
    EXPECT_EQ("Item1", store().getString("TempItem"));
    EXPECT_TRUE(traceLinesStartingWith("host ").empty());
}

}  // namespace
