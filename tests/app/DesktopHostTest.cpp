#include <gtest/gtest.h>

#include "AppFixture.h"
#include "DesktopHost.h"
#include "app/demoClass.h"
#include "engine/scene/Scene.h"

namespace {

class DesktopHostTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        stepFrames(1);
        start_ = eng::Clock::monotonicSeconds();
    }

    void TearDown() override
    {
        host_.reset();
        AppFixture::TearDown();
    }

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
    stepUntil(1.9);
    EXPECT_FALSE(demoClass::isItemUnlock("Item2"));
    stepUntil(2.1);
    EXPECT_FALSE(host_->isVideoPlaying());
    EXPECT_TRUE(demoClass::isItemUnlock("Item2"));
    EXPECT_FALSE(demoClass::isItemUnlock("Item1"));
    EXPECT_EQ(1u, traceLinesStartingWith("log bridge Reward getReward").size());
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

TEST_F(DesktopHostTest, BackKeyHandedToTheHostQuits)
{
    int quits = 0;
    DesktopHost::Options options;
    options.quit = [&] { ++quits; };
    install(options);
    demoClass::getInstance();
    EXPECT_EQ(1, quits);
    EXPECT_EQ(std::vector<std::string>{"host getInstance"}, traceLinesStartingWith("host "));
}

TEST_F(DesktopHostTest, WithoutAHostOrJavaVmCallsAreSkippedSilently)
{
    eng::Host::set(nullptr);
    demoClass::showVideoAd("Item1");
    demoClass::setMultiTouchOn(true);
    demoClass::getInstance();
    EXPECT_EQ("Item1", store().getString("TempItem"));
    EXPECT_TRUE(traceLinesStartingWith("host ").empty());
}

}  // namespace
