/*
 * Drives the application through its host callbacks (start-up, launching, background, foreground)
 * and judges it by the save, the trace of store writes and scenes, the director's state and the
 * recorded audio calls. A typical test prepares or changes the save, moves the clock with
 * setNow(), launches, and compares the written keys in exact order. A second process start is
 * played inside the same process: relaunch() takes down the director and the app and resets the
 * globals but leaves the store alone. Whatever a test sets up, the director has to go before the
 * app, and both before the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "AppFixture.h"
#include "app/GameApplication.h"
#include "app/SplashScreen.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/TransitionScene.h"

namespace {

class Launch : public AppFixture {
protected:
    // No display for these tests: a launch that has to make its own drawing view makes an off-screen one.
    void SetUp() override
    {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // Only variables that exist are remembered, so TearDown() doesn't create ones that
            // were never set. The value is copied into a string before unsetenv(), after which the
            // pointer from getenv() may no longer be valid.
            if (const char* value = std::getenv(name)) savedEnv_.emplace_back(name, value);
            unsetenv(name);
        }
        AppFixture::SetUp();
    }

    void TearDown() override
    {
        // Scenes and textures go while the game's own view still exists.
        eng::Director::destroyInstance();
        // Some tests have already destroyed the director and shut the app down when they get here,
        // so both calls must bear being repeated.
        ink_parlour_app_shutdown();
        AppFixture::TearDown();
        for (const auto& [name, value] : savedEnv_) setenv(name.c_str(), value.c_str(), 1);
    }

    // The host's path: start-up hook, surface attributes, then launching.
    void launch()
    {
        ink_parlour_app_init(nullptr);
        auto* app = eng::Application::getInstance();
        ASSERT_NE(nullptr, app);
        // The attributes come before launching because launching may create the drawing view, and
        // a view takes its surface format when it is made.
        app->initGLContextAttrs();
        // A failed ASSERT leaves launch() only; the calling test carries on with its next line.
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }

    // A second process start on the same save.
    void relaunch()
    {
        eng::Director::destroyInstance();
        ink_parlour_app_shutdown();
        // A real process start would find the globals at their launch values; here they still hold
        // what the first launch and the test left in them.
        ResetGameGlobals();
        // With the trace emptied, writtenKeys() lists the second launch alone.
        trace_.clear();
        launch();
    }

    std::vector<std::string> writtenKeys() const
    {
        std::vector<std::string> keys;
        // A trace line has the form "store Key=value" and "store " is 6 characters long. In "store
        // Item1=" the '=' is at 11, so 11 - 6 = 5 characters are taken, giving "Item1". Order and
        // repeats are kept.
        for (const auto& line : traceLinesStartingWith("store ")) keys.push_back(line.substr(6, line.find('=') - 6));
        return keys;
    }

    static std::vector<std::string> numbered(const std::string& prefix, int count)
    {
        std::vector<std::string> keys;
        for (int n = 1; n <= count; ++n) keys.push_back(prefix + std::to_string(n));
        return keys;
    }

    static std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    std::vector<std::pair<std::string, std::string>> savedEnv_;
    // The keys written by every launch these tests compare in full, in this order. The comparisons
    // are exact, so an added, missing or moved write fails several tests at once.
    const std::vector<std::string> everyLaunch_ = {"SpineIndex", "IsAppOpenFirsTime_Spine", "SpineResetData",
                                                   "AdScaleRatio", "Scale_Ratio", "Ad_Gravity_Bottom"};
};

TEST_F(Launch, FirstLaunchWritesEveryDefaultInOrder)
{
    launch();
    // That makes 6 + 1 + 30 + 2 + 87 = 126 writes. No SpineDataFlag_ key is among them, unlike on
    // later launches.
    EXPECT_EQ(concat({everyLaunch_, {"CurrentDay"}, numbered("Item", 30),
                      {"FirstInstall", "GameCoin"}, numbered("CategoryUnlock", 87)}),
              writtenKeys());
    EXPECT_EQ(100, store().getInt("GameCoin"));
    EXPECT_TRUE(store().getBool("FirstInstall"));
    // Just the day of the month is stored, not the full date.
    EXPECT_EQ(23, store().getInt("CurrentDay"));
    EXPECT_EQ(1000, store().getInt("SpineResetData"));
    EXPECT_EQ(1, store().getInt("SpineIndex"));
    EXPECT_FLOAT_EQ(1.0f, store().getFloat("AdScaleRatio"));
    EXPECT_TRUE(store().getBool("Ad_Gravity_Bottom"));
    // The default of -1 tells a key that was never written from a stored 0.
    for (int n = 1; n <= 87; ++n) EXPECT_EQ(0, store().getInt("CategoryUnlock" + std::to_string(n), -1));

    EXPECT_TRUE(isIphone5);
    EXPECT_FLOAT_EQ(0.95f, BtnScaleY);
    EXPECT_EQ(130, I5_Height);
    auto* director = eng::Director::getInstance();
    EXPECT_FLOAT_EQ(768, director->getWinSize().width);
    EXPECT_FLOAT_EQ(1024, director->getWinSize().height);
    EXPECT_DOUBLE_EQ(1.0 / 60.0, director->getAnimationInterval());
    EXPECT_FALSE(director->isDisplayStats());

    eng::GLContextAttrs attrs = eng::Application::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{8, 8, 8, 8, 24, 8, 0}),
              (std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                                attrs.stencilBits, attrs.multisamplingCount}));
    EXPECT_EQ(1u, traceLinesStartingWith("log main ink_parlour_app_init").size());
}

TEST_F(Launch, SecondLaunchSameDayKeepsTheDayAndTheCoins)
{
    launch();
    // The first launch gave 100, so the balance is now 250. Handing out the first-launch coins
    // again would show as a different number.
    INCCoin(150);
    saveBool("Item1", true);
    // The same date at another hour still counts as the same day.
    setNow("2026-12-23 22:30:00");
    relaunch();
    // From the second launch on the skeleton reset visits "1000" only, which names nothing.
    EXPECT_EQ(concat({{"SpineDataFlag_"}, everyLaunch_}), writtenKeys());
    EXPECT_EQ(250, getCoin());
    EXPECT_TRUE(store().getBool("Item1"));
}

TEST_F(Launch, LaunchOnAnotherDayClearsOnlyTheVideoItems)
{
    launch();
    INCCoin(50);
    // An unlocked category and the balance of 100 + 50 = 150 are there to prove that a new day
    // resets the items and nothing else.
    saveInt("CategoryUnlock5", 1);
    saveBool("Item1", true);
    saveBool("Item2", true);
    setNow("2027-01-04 08:00:00");
    relaunch();
    // FirstInstall, GameCoin and the CategoryUnlock keys are absent: those defaults belong to the
    // first launch alone.
    EXPECT_EQ(concat({{"SpineDataFlag_"}, everyLaunch_, {"CurrentDay"}, numbered("Item", 30)}), writtenKeys());
    EXPECT_EQ(4, store().getInt("CurrentDay"));
    EXPECT_FALSE(store().getBool("Item1"));
    EXPECT_FALSE(store().getBool("Item2"));
    EXPECT_EQ(150, getCoin());
    EXPECT_EQ(1, store().getInt("CategoryUnlock5"));
}

TEST_F(Launch, SameDayOfTheNextMonthKeepsTheItems)
{
    launch();
    saveBool("Item1", true);
    // A month has passed, but 23 is compared with 23, so the launch sees no new day and leaves
    // Item1 set.
    setNow("2027-01-23 09:00:00");
    relaunch();
    EXPECT_TRUE(store().getBool("Item1"));
}

TEST_F(Launch, SkeletonCacheResetVisitsEveryNamedKey)
{
    const char* names[] = {"hero", "chair", "door", "cat"};
    for (int k = 0; k < 4; ++k) {
        // The reset works in two steps: the number is a key whose value is a name, and that name
        // completes the SpineDataFlag_ key to clear. So 1000 leads to "hero" and on to
        // SpineDataFlag_hero.
        saveString(std::to_string(1000 + k), names[k]);
        saveBool(std::string("SpineDataFlag_") + names[k], true);
    }
    saveBool("SpineDataFlag_dog", true);  // named under 1004: outside the range
    saveString("1004", "dog");
    // The counter is the last number visited, inclusive: 1000 to 1003 covers the four names and
    // stops before 1004.
    saveInt("SpineResetData", 1003);
    saveBool("IsAppOpenFirsTime_Spine", true);
    trace_.clear();
    launch();
    // With a default of true, a flag that was removed instead of stored as false would fail.
    for (const char* name : names) EXPECT_FALSE(store().getBool(std::string("SpineDataFlag_") + name, true)) << name;
    EXPECT_TRUE(store().getBool("SpineDataFlag_dog"));
    EXPECT_EQ(1000, store().getInt("SpineResetData"));
    EXPECT_FALSE(store().getBool("IsAppOpenFirsTime_Spine", true));
    auto keys = writtenKeys();
    // Four flags in the order of their numbers, then SpineIndex, the first of the everyday keys:
    // the reset comes before the other writes.
    EXPECT_EQ((std::vector<std::string>{"SpineDataFlag_hero", "SpineDataFlag_chair", "SpineDataFlag_door",
                                        "SpineDataFlag_cat", "SpineIndex"}),
              std::vector<std::string>(keys.begin(), keys.begin() + 5));
}

TEST_F(Launch, DamagedSkeletonCounterDoesNotStallTheLaunch)
{
    // This is the largest int. Walking from 1000 up to it would take over two billion steps, so
    // the launch has to limit the range itself.
    saveInt("SpineResetData", 2147483647);
    trace_.clear();
    launch();
    EXPECT_EQ(1000, store().getInt("SpineResetData"));
    // The bound leaves room for a limited walk; what counts is that the launch ends, puts the
    // counter back to 1000 and still hands out the starting coins.
    EXPECT_LE(traceLinesStartingWith("store SpineDataFlag_").size(), 10000u);
    EXPECT_EQ(100, getCoin());
}

TEST_F(Launch, SplashRunsFirstAndHandsOverAfterOneSecond)
{
    // 8 by 8 pixels of 4 bytes each. The picture has to be on disk before launch(), because the
    // splash screen loads it while it is being built.
    std::vector<uint8_t> pixels(8 * 8 * 4, 200);
    eng::Image picture;
    ASSERT_TRUE(picture.initWithRawData(pixels.data(), 8, 8));
    ASSERT_TRUE(picture.saveToFile(dir_.file("Splash.png")));
    launch();
    auto* director = eng::Director::getInstance();
    stepFrames(1);
    eng::Scene* splash = director->getRunningScene();
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ("SplashScreen", splash->getScreenName());
    ASSERT_EQ(1u, splash->getChildren().size());
    auto* layer = dynamic_cast<SplashScreen*>(splash->getChildren().front());
    ASSERT_NE(nullptr, layer);
    ASSERT_EQ(1u, layer->getChildren().size());
    auto* sprite = dynamic_cast<eng::Sprite*>(layer->getChildren().front());
    ASSERT_NE(nullptr, sprite);
    // Half of the 768 by 1024 design size, so the picture sits in the middle of the screen.
    EXPECT_FLOAT_EQ(384, sprite->getPosition().x);
    EXPECT_FLOAT_EQ(512, sprite->getPosition().y);
    EXPECT_FLOAT_EQ(100, sprite->getGlobalZOrder());
    EXPECT_FLOAT_EQ(1, sprite->getScaleX());
    EXPECT_FLOAT_EQ(1, sprite->getScaleY());

    stepUntil(0.95);
    EXPECT_EQ(splash, director->getRunningScene());
    // Straight from the splash to the main screen in the step after the second: no transition between.
    while (director->getRunningScene() == splash && elapsed() < 1.5) stepFrames(1);
    // The change falls on a frame boundary, so two and a half frames (about 0.04 s) of slack are
    // allowed. The 1.5 s limit in the loop above ends the test if the main screen never comes.
    EXPECT_NEAR(1.0, elapsed(), 2.5 / 60);
    EXPECT_EQ(nullptr, dynamic_cast<eng::TransitionScene*>(director->getRunningScene()));
    EXPECT_EQ("MainScreen", director->getRunningScene()->getScreenName());
    auto scenes = traceLinesStartingWith("scene ");
    // Must hold before the first two entries are read by index.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ("scene SplashScreen", scenes[0]);
    EXPECT_EQ("scene MainScreen", scenes[1]);
}

TEST_F(Launch, MakesItsOwnDrawingViewOnlyWhenTheHostMadeNone)
{
    auto* director = eng::Director::getInstance();
    {
        // The director is given a bare pointer while this block owns the view, so the director and
        // the app are taken down before the closing brace destroys it.
        auto hostView = eng::GLContext::createHeadless(64, 64);
        ASSERT_NE(nullptr, hostView);
        director->setOpenGLView(hostView.get());
        launch();
        EXPECT_EQ(hostView.get(), director->getOpenGLView());
        EXPECT_EQ(nullptr, director->getRenderer());  // the host's renderer is the host's business
        eng::Director::destroyInstance();
        ink_parlour_app_shutdown();
    }

    launch();
    // The earlier pointer died with destroyInstance(), so the new director has to be fetched.
    director = eng::Director::getInstance();
    eng::GLContext* own = director->getOpenGLView();
    ASSERT_NE(nullptr, own);
    EXPECT_TRUE(own->isHeadless());
    ASSERT_NE(nullptr, director->getRenderer());
    // The view made by the launch has the full design size, which also tells it apart from the
    // host's 64 by 64.
    EXPECT_EQ(768, own->getFramebufferWidth());
    EXPECT_EQ(1024, own->getFramebufferHeight());
    EXPECT_FLOAT_EQ(768, director->getFramePixelSize().width);
    EXPECT_FLOAT_EQ(1024, director->getFramePixelSize().height);
    stepFrames(2);  // frames draw into it
    EXPECT_EQ("SplashScreen", director->getRunningScene()->getScreenName());

    eng::Director::destroyInstance();
    ink_parlour_app_shutdown();
    // peekInstance() is used because getInstance() would create a new director and hide whether
    // the old one was gone.
    EXPECT_EQ(nullptr, eng::Director::peekInstance());
}

TEST_F(Launch, BackgroundSilencesAndForegroundRestoresBySettings)
{
    launch();
    auto* app = eng::Application::getInstance();
    auto* audio = eng::AudioEngine::getInstance();
    struct Case {
        int music, effects;
        float musicAfter, effectsAfter;
    };
    // All four combinations of the two switches. With music 0 and effects 1, for example,
    // returning to the foreground must leave the music at 0 and bring the effects back to 1.
    const Case cases[] = {{1, 1, 1.0f, 1.0f}, {0, 1, 0.0f, 1.0f}, {1, 0, 1.0f, 0.0f}, {0, 0, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " effects " << c.effects);
        ::music = c.music;
        ::effects = c.effects;
        // Each case sees only its own trip to the background.
        audio_->clearCalls();
        app->applicationDidEnterBackground();
        EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
        // Both volumes drop to 0 whatever the settings say, so the foreground has to take them
        // from the globals again.
        EXPECT_FLOAT_EQ(0.0f, audio->getBackgroundMusicVolume());
        EXPECT_FLOAT_EQ(0.0f, audio->getEffectsVolume());
        EXPECT_EQ(1u, audio_->getCalls(eng::RecordingAudioBackend::Op::PauseAllEffects).size());
        EXPECT_TRUE(audio_->getCalls(eng::RecordingAudioBackend::Op::ResumeAllEffects).empty());
        app->applicationWillEnterForeground();
        EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
        EXPECT_FLOAT_EQ(c.musicAfter, audio->getBackgroundMusicVolume());
        EXPECT_FLOAT_EQ(c.effectsAfter, audio->getEffectsVolume());
        // One resume is expected even when effects are switched off: the paused effects are
        // released and the volume of 0 keeps them silent.
        EXPECT_EQ(1u, audio_->getCalls(eng::RecordingAudioBackend::Op::ResumeAllEffects).size());
    }
    // The background never touches the save.
    trace_.clear();
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(traceLinesStartingWith("store ").empty());
}

}  // namespace
