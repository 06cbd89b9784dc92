// Menu screens and popups run in-process: what a tap changes in the globals, the save, the audio
// engine and the labels, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "ScreenFixture.h"
#include "app/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/platform/UrlOpener.h"
#include "app/AppConfig.h"
#include "app/ParticleSetup.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "menus/CongratulationPopup.h"
#include "menus/ExitPopUp.h"
#include "menus/InsufficientCoinPopup.h"
#include "menus/MainScreen.h"
#include "menus/MenuKit.h"
#include "menus/RateUsPopup.h"
#include "menus/MainLevelScreen.h"
#include "menus/SettingsPopup.h"
#include "menus/SubLevelScreen.h"
#include "selection/CategoryPopup.h"
#include "shop/CommonClass.h"
#include "shop/PlayArea.h"
#include "shop/PurchaseCoinPopup.h"
#include "app/ScreenLinks.h"
#include "drawing/TattoDrawView.h"

namespace {

// The tests write the save's keys directly through this shared store to set up a state, and read
// them back to see what a screen stored.
eng::KeyValueStore* Store() {
    return eng::KeyValueStore::getInstance();
}

// A scene with one plain layer, for popups tested on their own; squeezed like the menu screens when asked.
eng::Layer* BareScreen(eng::Scene*& scene, bool squeezed = false) {
    // The new scene goes back through the reference and its layer through the return value. The
    // caller still has to hand the scene to Run or pushScene, since nothing here makes it the
    // running one.
    scene = eng::Scene::create();
    auto* layer = eng::Layer::create();
    // Only a squeezed layer needs Squashed for its window coordinates. The coin panel at design y
    // 1109 is then tapped at 512 + 597 * 0.8 = 989.6, while popups on an unsqueezed layer are
    // tapped at their plain design y.
    if (squeezed) layer->setScaleY(0.8f);
    scene->addChild(layer);
    return layer;
}

// A picture the player sees, the window point it is centred on (where the player looks or taps), and the
// share of it that must show (less where other pictures or texts lie on it).
struct Shown {
    const char* picture;
    float x, y;
    // Pictures that are largely covered by others pass a smaller share, such as 0.7 for the exit
    // board under its texts and buttons.
    float share = 0.8f;
};

// Each picture is drawn as its sprite is placed, centred where the player looks for it.
void ExpectShown(const screenpixels::Screenshot& shot, eng::Node* root, std::initializer_list<Shown> pictures) {
    for (const Shown& p : pictures) {
        SCOPED_TRACE(p.picture);
        const eng::Sprite* sprite = screenpixels::SpriteShowing(root, p.picture);
        // A missing sprite ends this helper at once, because the lines below use the pointer.
        // Later pictures in the list then go unchecked, but the calling test itself runs on.
        ASSERT_NE(sprite, nullptr);
        screenpixels::PictureCheck check;
        check.minShare = p.share;
        EXPECT_TRUE(screenpixels::PictureDrawn(shot, p.picture, sprite, check));
        const eng::Rect box = screenpixels::ScreenBox(sprite);
        // The pixel check above compares the picture with the place its sprite has, so it would
        // also pass for a sprite that is drawn well in the wrong spot. Comparing the box centre
        // with the expected point, to within 3 pixels on each axis, catches that.
        EXPECT_NEAR(box.origin.x + box.size.width / 2, p.x, 3.0f);
        EXPECT_NEAR(box.origin.y + box.size.height / 2, p.y, 3.0f);
    }
}

class LevelScreenTest : public ScreenFixture {};

// Each case expects the balance to drop by exactly the escrow when the level screen is created and
// run, and the escrow to be zeroed so that a second visit has nothing left to take. The last case,
// 20 - 50 = -30, pins down that the balance may go negative and is not clamped at 0.
TEST_F(LevelScreenTest, AbandonedLevelCoinsAreTakenBackOnce) {
    struct Case {
        int coins, escrow, after;
    };
    for (const Case k : {Case{110, 10, 100}, Case{124, 24, 100}, Case{100, 0, 100}, Case{20, 50, -30}}) {
        SCOPED_TRACE(k.escrow);
        Store()->setInt("GameCoin", k.coins);
        DeductCoin = k.escrow;
        Run(SubLevelScreen::createScene());
        EXPECT_EQ(getCoin(), k.after);
        EXPECT_EQ(DeductCoin, 0);
        // A second visit takes nothing more.
        eng::Director::getInstance()->replaceScene(SubLevelScreen::createScene());
        Frames(2);
        EXPECT_EQ(getCoin(), k.after);
    }
}

TEST_F(LevelScreenTest, DrawsItsButtonsWhereThePlayerTapsThem) {
    // Levels 2 to 4 are opened in the save before the screen is built, which makes level 5 the
    // first one to show a lock.
    for (int level = 2; level <= 4; ++level) setLevelUnlock(1, level);
    Run(SubLevelScreen::createScene());
    // The wait outlasts the screen's first 1.6 s, in which taps are still ignored, so the picture
    // shows the buttons in the state in which they can be tapped.
    Advance(1.7f);
    const screenpixels::Screenshot shot = Shot("levels.png");
    ExpectShown(shot, running(), {{"SubLS_Season_Strip.png", 384, Squashed(851 + 65)},
                                  {"SubLevelScreen1.png", 152, Squashed(688)},
                                  {"SubLevelScreen3.png", 467, Squashed(688)},
                                  {"SubLS_Lock.png", 152, Squashed(518)},  // level 5, the first locked one
                                  {"SubLS_Next_Btn.png", 720, Squashed(238)},
                                  {"SubLS_Prev_Btn.png", 53, Squashed(238)},
                                  {"Setting_prev.png", 50, Squashed(1094)},
                                  {"Setting_setting.png", 720, Squashed(130 + 974)},
                                  {"Setting_shop.png", 725, Squashed(130 + 889)},
                                  {"CoinPanel.png", 388, Squashed(979 + 130)}});
    for (const char* text : {"SEASON", "1"}) EXPECT_TRUE(screenpixels::TextDrawn(shot, FindLabel(running(), text)));
    EXPECT_TRUE(screenpixels::EdgesCovered());
}

TEST_F(LevelScreenTest, IgnoresTapsForTheFirstSecondsThenOpensSettings) {
    Run(SubLevelScreen::createScene());
    const float settingsY = Squashed(130 + 974);
    Tap(720, settingsY);
    Advance(0.5f);
    EXPECT_EQ(Find<SettingsPopup>(running()), nullptr) << "a tap during the first 1.6 s is ignored";
    // Together with the 0.5 s above this makes 1.7 s, just past the 1.6 s during which taps are
    // dropped. The same tap at the same point now has to work, which shows that the first one was
    // refused for its time and not for its place.
    Advance(1.2f);
    Tap(720, settingsY);
    Advance(0.4f);
    EXPECT_NE(Find<SettingsPopup>(running()), nullptr);
}

// nextPrevCount is indexed by season and holds the page shown, here 0 or 1 for season 1. The four
// taps try each button once where it must do nothing and once where it must turn the page, so the
// count goes 0, 1, 1, 0.
TEST_F(LevelScreenTest, PageButtonsOnlyWorkTowardsTheOtherPage) {
    Run(SubLevelScreen::createScene());
    Advance(1.7f);
    const float y = Squashed(238);
    Tap(53, y);  // previous on page 0: dimmed, nothing happens
    Advance(0.5f);
    EXPECT_EQ(nextPrevCount[1], 0);
    Tap(720, y);  // next
    Advance(1.0f);
    EXPECT_EQ(nextPrevCount[1], 1);
    Tap(720, y);  // next on page 1: dimmed now
    Advance(1.0f);
    EXPECT_EQ(nextPrevCount[1], 1);
    Tap(53, y);
    Advance(1.0f);
    EXPECT_EQ(nextPrevCount[1], 0);
}

TEST_F(LevelScreenTest, GlowMarksTheNewestUnlockedLevel) {
    struct Case {
        int lastUnlocked;  // levels 2 up to this one are unlocked
    };
    // The cases must rise: unlocks are written to the save and the loop takes none back, so
    // running 20 before 8 would leave level 20 as the newest one. With 1 the loop below unlocks
    // nothing, because level 1 needs no unlocking.
    for (const Case k : {Case{1}, Case{8}, Case{20}}) {
        SCOPED_TRACE(k.lastUnlocked);
        WhichSeason = 2;
        for (int level = 2; level <= k.lastUnlocked; ++level) setLevelUnlock(2, level);
        Run(SubLevelScreen::createScene());
        auto* screen = Find<SubLevelScreen>(running());
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->glow(), nullptr);
        EXPECT_EQ(screen->glow()->getParent(), screen->levelButton(k.lastUnlocked));
        EXPECT_TRUE(screen->glow()->isActive());
        // Level 1's button may hold a particle system only in the first case. In the others a glow
        // found there would mean that the screen marks more than the newest level.
        EXPECT_EQ(Find<eng::ParticleSystem>(screen->levelButton(1)) != nullptr, k.lastUnlocked == 1)
            << "only the newest unlocked level glows";
        // Ends the running scene together with the director, so that the next case builds its
        // screen from a fresh start and Find cannot meet the old one.
        eng::Director::destroyInstance();
    }
}

TEST_F(LevelScreenTest, UnlockedLevelTapChoosesTheDayLockedOneDoesNothing) {
    setLevelUnlock(1, 2);
    setLevelUnlock(1, 3);
    // Starting from 0, which is no level's number, makes any change by the tap on the locked level
    // visible.
    WhichDay = 0;
    Run(SubLevelScreen::createScene());
    auto* screen = Find<SubLevelScreen>(running());
    ASSERT_NE(screen, nullptr);
    Advance(1.7f);
    Tap(152, Squashed(518));  // level 5: locked
    Advance(0.5f);
    EXPECT_EQ(WhichDay, 0);
    EXPECT_TRUE(screen->glow()->isActive());
    EXPECT_EQ(EffectsPlayed("common tap.mp3"), 0);

    Tap(467, Squashed(688));  // level 3: the newest unlocked one
    // The day is already chosen in the one frame that Tap steps, well before the scene changes.
    // The shop floor can therefore rely on WhichDay when it is built.
    EXPECT_EQ(WhichDay, 3);
    EXPECT_FALSE(screen->glow()->isActive()) << "the glow stops when its level is chosen";
    EXPECT_EQ(EffectsPlayed("common tap.mp3"), 1);
    // 0.3 s after the tap the round fade of 1 s starts; the shop floor of day 3 runs once it has opened.
    Advance(0.4f);
    EXPECT_EQ(Find<PlayArea>(running()), nullptr);
    // The fade ends about 0.3 + 1.0 = 1.3 s after the tap. The two checks, at about 0.4 s and 1.4
    // s, lie on either side of that moment, so both a jump without the fade and a change that
    // never finishes are noticed.
    Advance(1.0f);
    EXPECT_NE(Find<PlayArea>(running()), nullptr);
    EXPECT_EQ(Find<SubLevelScreen>(running()), nullptr);
}

class MainScreenTest : public ScreenFixture {};

TEST_F(MainScreenTest, CreationStartsOverOnSeasonOneAndEveryFirstPage) {
    WhichSeason = 3;
    ServedCharacter = 4;
    // The globals outlive the screens, so they are first set to values that a fresh start must not
    // keep. Building the main screen has to reset them, or the level screen would open on an old
    // season or page.
    for (int& page : nextPrevCount) page = 1;
    Run(MainScreen::createScene());
    EXPECT_EQ(WhichSeason, 1);
    EXPECT_EQ(ServedCharacter, 0);
    for (int season = 1; season <= 4; ++season) EXPECT_EQ(nextPrevCount[season], 0) << season;
}

TEST_F(MainScreenTest, PlayTapIsRefusedOnlyWhileTwoActionsRunOnTheButton) {
    struct Case {
        const char* when;
        float tapAt;  // seconds after the screen appeared
        bool spin;    // the idle spin is started just before the tap
        bool taken;
    };
    // The limit is two running actions, not one. At 0.7 s the entry still runs: alone it lets the
    // tap through, with the spin added it does not. At 2.0 s the entry is over, so the spin alone
    // lets the tap through again.
    for (const Case k : {Case{"during the entry", 0.7f, false, true}, Case{"entry and spin", 0.7f, true, false},
                         Case{"during the spin", 2.0f, true, true}}) {
        SCOPED_TRACE(k.when);
        // The recorder keeps its calls from one case to the next. Without this the tap sound of
        // the first case would be counted again in the second, where none is expected.
        audio().clearCalls();
        Run(MainScreen::createScene());
        auto* screen = Find<MainScreen>(running());
        ASSERT_NE(screen, nullptr);
        Advance(k.tapAt);
        if (k.spin) screen->Title_Idle_Effect();
        Frames(1);
        Tap(160, Squashed(388));
        EXPECT_EQ(EffectsPlayed("common tap.mp3"), k.taken ? 1 : 0);
        // The wait is long enough for an accepted tap to bring up the season screen, so its
        // absence in the refused case means that no change was started.
        Advance(2.2f);
        EXPECT_EQ(Find<MainLevelScreen>(running()) != nullptr, k.taken);
        eng::Director::destroyInstance();
    }
}

TEST_F(MainScreenTest, DrawsItsPicturesWhereThePlayerTapsThem) {
    Run(MainScreen::createScene());
    Advance(2.0f);  // title and play button have come in
    const screenpixels::Screenshot shot = Shot("main.png");
    // The background needs no Squashed, because 512 is the middle of the squeeze and maps to
    // itself: 512 + 0 * 0.8 = 512.
    ExpectShown(shot, running(), {{"MS_Bg.png", 384, 512},
                                  {"MS_Character.png", 545, Squashed(248)},
                                  {"Title_Android.png", 385, Squashed(799 + 130)},
                                  {"MS_play_btn.png", 160, Squashed(388)}});
    EXPECT_TRUE(screenpixels::TextDrawn(shot, FindLabel(running(), "Privacy Policy")));
    EXPECT_TRUE(screenpixels::EdgesCovered());
}

class SettingsTest : public ScreenFixture {
protected:
    // The scene runs before the popup is added, so the popup's own timeline starts with the
    // Advance below. Taps made before the board has come to rest could miss the switches, whose
    // positions are given for the resting board. The popup belongs to the layer, and the pointer
    // returned is only for looking things up in it.
    SettingsPopup* Open() {
        eng::Scene* scene = nullptr;
        eng::Layer* screen = BareScreen(scene);
        Run(scene);
        auto* popup = SettingsPopup::create();
        screen->addChild(popup, 100);
        Advance(2.7f);  // the board has dropped in and wobbled
        return popup;
    }
    static constexpr float kMusicX = 273, kSoundX = 486, kSwitchY = 680;
};

TEST_F(SettingsTest, SwitchesMuteByVolumeAndReopenInTheirState) {
    SettingsPopup* popup = Open();
    auto* engine = eng::AudioEngine::getInstance();
    EXPECT_NE(FindLabel(popup, "ON"), nullptr);

    Tap(kMusicX, kSwitchY);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(engine->getBackgroundMusicVolume(), 0.0f);
    // The two ways to reach the muted state are told apart by their text: a switch tapped off
    // reads "Off", one that is built while muted reads "OFF", as checked further down.
    EXPECT_NE(FindLabel(popup, "Off"), nullptr);
    // Waits out the 0.5 s lock that follows a tap, so that the tap on the sound switch is not
    // dropped.
    Advance(0.6f);
    Tap(kSoundX, kSwitchY);
    EXPECT_EQ(effects, 0);
    EXPECT_EQ(engine->getEffectsVolume(), 0.0f);
    // The tap sound still goes out: muting is the volume's job.
    EXPECT_GE(EffectsPlayed("common tap.mp3"), 2);

    // Built again with both off: labels "OFF", volumes held at 0.
    engine->setEffectsVolume(1);
    // Both volumes are raised to 1 behind the popup's back while the globals stay at 0. If they
    // read 0 again afterwards, building the new popup must have applied the saved switches.
    engine->setBackgroundMusicVolume(1);
    auto* again = SettingsPopup::create();
    running()->getChildren()[0]->addChild(again, 100);
    Frames(1);
    // The first popup is still on the layer, so the labels are searched below the new one only.
    EXPECT_NE(FindLabel(again, "OFF"), nullptr);
    EXPECT_EQ(FindLabel(again, "ON"), nullptr);
    EXPECT_EQ(engine->getEffectsVolume(), 0.0f);
    EXPECT_EQ(engine->getBackgroundMusicVolume(), 0.0f);
}

TEST_F(SettingsTest, MoreAppsAndRateUsOpenTheirStorePages) {
    SettingsPopup* popup = Open();
    const screenpixels::Screenshot board = Shot("settings.png");
    ExpectShown(board, popup, {{"Settings_Popup.png", 384, 581},
                               {"Setting_close.png", 621, 784},
                               {"Settings_PanelOn.png", kMusicX, kSwitchY},
                               {"Settings_MusicOn.png", kMusicX + 50, kSwitchY},
                               {"Settings_credit.png", 385, 471 + 90},
                               {"Settings_rate-us.png", 386, 380 + 90}});
    for (const char* text : {"SETTiNG", "Music", "Sound", "ON", "Rate us"})
        EXPECT_TRUE(screenpixels::TextDrawn(board, FindLabel(popup, text)));
    auto* urls = eng::UrlOpener::getInstance();
    // The opener is shared and keeps a list of the pages opened. Emptying it lets the comparison
    // below with a one-element vector prove that the tap opened exactly one page.
    urls->clearOpened();
    Tap(385, 471 + 90);
    Advance(0.3f);
    EXPECT_TRUE(urls->getOpened().empty()) << "the page opens 0.4 s after the tap";
    Advance(0.2f);
    EXPECT_EQ(urls->getOpened(), std::vector<std::string>{AppConfig::get().developerPageUrl});

    // Brings the time since the last tap to about 0.7 s, past the popup's 0.5 s tap lock, before
    // the next button is tried.
    Advance(0.2f);
    Tap(386, 380 + 90);
    auto* rate = Find<RateUsPopup>(popup);
    ASSERT_NE(rate, nullptr);
    Advance(2.5f);  // stars and button popped in
    const screenpixels::Screenshot stars = Shot("rate_us.png");
    ExpectShown(stars, rate, {{"RateUs_Panel1.png", 383, 659},
                              {"RateUs_Star1.png", 339, 642},
                              {"RateUs_Star4.png", 522, 663},
                              {"RateUs_Btn2.png", 384, 408},
                              {"Setting_close.png", 658, 890}});
    EXPECT_TRUE(screenpixels::TextDrawn(stars, FindLabel(rate, "Do you like this game ?")));
    Tap(384, 408);
    Advance(1.0f);
    // The developer page is still the first entry in the list, so only the last one is compared
    // here.
    EXPECT_EQ(urls->getOpened().back(), AppConfig::get().appPageUrl);
    Advance(1.0f);
    EXPECT_EQ(Find<RateUsPopup>(popup), nullptr) << "gone once its board has slid away";
    EXPECT_NE(Find<SettingsPopup>(running()), nullptr) << "the settings stay";
}

TEST_F(SettingsTest, SecondTapWithinHalfASecondIsIgnored) {
    Open();
    Tap(kMusicX, kSwitchY);
    Advance(0.3f);
    Tap(kMusicX, kSwitchY);
    EXPECT_EQ(music, 0) << "the second tap came inside the 0.5 s lock";
    // The third tap comes about 0.6 s after the first but only 0.3 s after the refused second one.
    // It is accepted only if a refused tap does not start the lock anew, so this also pins down
    // that the lock counts from the last accepted tap.
    Advance(0.3f);
    Tap(kMusicX, kSwitchY);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
}

class CoinShopTest : public ScreenFixture {
protected:
    PurchaseCoinPopup* Open() {
        // The first call makes a bare scene, and later calls in the same test add a new shop to
        // the one already running. That is how a test can close the shop and open it again without
        // losing the scene or the game clock.
        if (!running()) {
            eng::Scene* scene = nullptr;
            BareScreen(scene);
            Run(scene);
        }
        auto* popup = PurchaseCoinPopup::create();
        running()->getChildren()[0]->addChild(popup, 100);
        Frames(1);
        return popup;
    }
    // The stored start of a cooldown `ago` seconds before the game clock's now.
    void StoreStart(int ago) {
        // The start is counted back from the game's clock, the one the popup's cooldown is
        // measured by here, and split into local time fields. The month is stored as tm_mon gives
        // it, counted from 0, and no year is stored.
        const std::time_t start = eng::Clock::wallTime() - ago;
        std::tm t{};
        localtime_r(&start, &t);
        Store()->setBool("isClockRunningShop", true);
        Store()->setInt("ShopGlobalTimerSavedMonth", t.tm_mon);
        Store()->setInt("ShopGlobalTimerSavedMonthOfTheDay", t.tm_mday);
        Store()->setInt("ShopGlobalTimerSavedHour", t.tm_hour);
        Store()->setInt("ShopGlobalTimerSavedMin", t.tm_min);
        Store()->setInt("ShopGlobalTimerSavedSec", t.tm_sec);
    }
    static std::string Clock(const PurchaseCoinPopup* p) {
        return p->countdown().MinutesText() + ":" + p->countdown().SecondsText();
    }
    static constexpr float kCardX = 254, kCardY = 580;
};

TEST_F(CoinShopTest, PendingRewardIsPaidAtOpeningAndStartsAFreshCooldown) {
    Store()->setInt("GameCoin", 40);
    // The Item2 flag stands for a video that was watched but not yet paid out. Opening the shop
    // has to clear it straight away, while the coins follow later, so that the same reward cannot
    // be paid a second time.
    Store()->setBool("Item2", true);
    PurchaseCoinPopup* shop = Open();
    EXPECT_FALSE(Store()->getBool("Item2"));
    EXPECT_TRUE(Store()->getBool("isClockRunningShop"));
    EXPECT_EQ(Clock(shop), "03:00");
    Advance(0.7f);
    // 40 saved coins plus the reward of 100. The flag was already cleared in the shop's first
    // frame, so for a moment the reward exists only as the stars in flight.
    EXPECT_EQ(getCoin(), 140) << "the coins land when the flying stars arrive";
    Advance(0.5f);
    EXPECT_EQ(Clock(shop), "02:59");
    // 180 ticks to 00:00, then one tick to leave it, one to end.
    Advance(179.0f);
    // The waits so far add up to 0.7 + 0.5 + 179 = 180.2 s, which is 180 ticks of one second from
    // 03:00. The cooldown flag is still set at 00:00 and falls only with tick 182, so code that
    // asks whether the shop is locked must use the flag and not the text.
    EXPECT_EQ(Clock(shop), "00:00");
    EXPECT_TRUE(Store()->getBool("isClockRunningShop"));
    Advance(1.0f);
    EXPECT_TRUE(Store()->getBool("isClockRunningShop"));
    Advance(1.0f);
    EXPECT_FALSE(Store()->getBool("isClockRunningShop"));
    EXPECT_EQ(getCoin(), 140) << "one reward, paid once";
    const screenpixels::Screenshot after = Shot("shop_after_cooldown.png");
    ExpectShown(after, shop, {{"purchase_popup.png", 384, 600, 0.6f},  // the card strip lies in its window
                              {"PurCoin_Popup1.png", kCardX, kCardY},
                              {"Purchase_Coin_Bunch.png", 384, 345},
                              {"Setting_close.png", 655, 794}});
    EXPECT_TRUE(screenpixels::TextDrawn(after, FindLabel(shop, "100")));
}

TEST_F(CoinShopTest, ReopeningResumesFromTheStoredStart) {
    struct Case {
        int ago;
        bool running;
        const char* shown;
    };
    // A resumed clock shows 179 minus the seconds gone by: 179 - 100 = 79 s is 01:19, and 179 - 0
    // is 02:59, since reopening uses up one tick at once. After 181 s the three minutes are over,
    // so the shop clears the flag and shows the full 03:00 of a card that is ready.
    for (const Case k : {Case{100, true, "01:19"}, Case{0, true, "02:59"}, Case{181, false, "03:00"}}) {
        SCOPED_TRACE(k.ago);
        StoreStart(k.ago);
        PurchaseCoinPopup* shop = Open();
        EXPECT_EQ(Clock(shop), k.shown);
        EXPECT_EQ(Store()->getBool("isClockRunningShop"), k.running);
        // Only the popup goes and the scene stays, so the next Open reuses it. A shop left in
        // place would lie under the new one with its own countdown running.
        shop->removeFromParent();
        Frames(1);
    }
}

TEST_F(CoinShopTest, CardTapAsksForTheVideoOnlyWhenNoCooldownRuns) {
    PurchaseCoinPopup* shop = Open();
    Tap(kCardX, kCardY);
    EXPECT_EQ(Store()->getString("TempItem"), "") << "touches are ignored for the first 1.4 s";
    // Passes the 1.4 s in which a fresh shop ignores touches, so the same tap now counts.
    Advance(1.5f);
    Tap(kCardX, kCardY);
    // TempItem names the reward being asked for, and the host answers by setting the flag of that
    // same name. The test plays the host's part below by writing both keys itself.
    EXPECT_EQ(Store()->getString("TempItem"), "Item2");

    // The host pays: the open shop credits the coins and greys the card.
    Store()->setString("TempItem", "");
    Store()->setBool("Item2", true);
    // One second is enough for the open shop to notice the flag, pay the 100 coins and run the new
    // cooldown's first tick, which is why the clock already reads 02:59.
    Advance(1.1f);
    EXPECT_EQ(getCoin(), 100);
    EXPECT_EQ(Clock(shop), "02:59");
    Advance(1.0f);
    Tap(kCardX, kCardY);
    EXPECT_EQ(Store()->getString("TempItem"), "") << "the grey card takes no tap";
}

TEST_F(CoinShopTest, ASecondVideoAfterTheCooldownIsPaidInTheSameShop) {
    Store()->setBool("Item2", true);  // paid at opening; the shop then stops watching for rewards
    PurchaseCoinPopup* shop = Open();
    // The cooldown ends with tick 182, two after the 180 counted ones, so 183 s leaves one second
    // to spare.
    Advance(183.0f);
    // These three are hard checks because the second half means nothing without them: the card has
    // to be free again, the first reward paid, and the new request made.
    ASSERT_FALSE(Store()->getBool("isClockRunningShop"));
    ASSERT_EQ(getCoin(), 100);
    Tap(kCardX, kCardY);
    ASSERT_EQ(Store()->getString("TempItem"), "Item2");
    Store()->setBool("Item2", true);
    Advance(1.1f);
    // 100 from the opening and 100 from the second video. The shop was never closed in between, so
    // the tap on the card has to start the watch for the flag again.
    EXPECT_EQ(getCoin(), 200) << "the watch for the reward restarts with the new video";
    EXPECT_FALSE(Store()->getBool("Item2"));
    EXPECT_EQ(Clock(shop), "02:59");
}

class OverlayTest : public ScreenFixture {
protected:
    // The overlay lies on a squeezed layer, as on the menu screens, so taps on it go through
    // Squashed. It shows neither panel by itself, and each test calls ShowScorePanel or
    // ShowHintPanel for what it needs.
    CommonClass* Overlay() {
        eng::Scene* scene = nullptr;
        eng::Layer* screen = BareScreen(scene, true);
        Run(scene);
        auto* overlay = CommonClass::create();
        screen->addChild(overlay, 100);
        Frames(1);
        return overlay;
    }
};

TEST_F(OverlayTest, CoinLabelFollowsTheSaveWithinATenthOfASecond) {
    CommonClass* overlay = Overlay();
    overlay->ShowScorePanel();
    INCCoin(250);
    // Just over a tenth of a second. The overlay is not told about the new coins, so the label has
    // to pick them up from the save by itself within that time.
    Advance(0.12f);
    EXPECT_EQ(overlay->coinLabel()->getString(), "250");
}

TEST_F(OverlayTest, CoinPanelOpensTheShopUnlessAHintRunsOrTheHintPanelShows) {
    struct Case {
        bool hintRunning;
        bool hintPanel;
        bool opens;
    };
    for (const Case k : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << k.hintRunning << k.hintPanel);
        CommonClass* overlay = Overlay();
        isHintRunning = k.hintRunning;
        overlay->ShowScorePanel();
        if (k.hintPanel) overlay->ShowHintPanel();
        Tap(388, Squashed(979 + 130));
        EXPECT_EQ(Find<PurchaseCoinPopup>(running()) != nullptr, k.opens);
        // The flag is a global that outlives the scene, and Overlay() builds the next overlay
        // before the case sets its own value. Left on, it would reach the next case's overlay and
        // any later test.
        isHintRunning = false;
        eng::Director::getInstance()->destroyInstance();
    }
}

TEST_F(OverlayTest, SecondFaceTapClosesTheBubbleEarly) {
    CommonClass* overlay = Overlay();
    overlay->ShowHintPanel();
    // The face is centred at x 266 and y 512 + (1107 - 512) * 0.8 = 988. One point serves for all
    // three taps, which open the bubble, close it and open it again.
    const float faceX = 296 - 30, faceY = Squashed(977 + 130);
    Tap(faceX, faceY);
    Advance(0.2f);
    EXPECT_EQ(overlay->bubble()->getScale(), 1.0f);
    const screenpixels::Screenshot bubble = Shot("hint_panel.png");
    ExpectShown(bubble, overlay, {{"HintCharacter2.png", 296 - 30, Squashed(977 + 130)}});
    // Hung from its top left quarter below the face.
    EXPECT_TRUE(screenpixels::PictureDrawn(bubble, overlay, "HintCharacterPopup1.png"));
    EXPECT_TRUE(screenpixels::TextDrawn(
        bubble, FindLabel(overlay, "Show me your creativity with colours. But it should look classic.")));
    // The bubble has now been open for about 1.2 s of its five, so a scale of 0 after the next tap
    // can only come from that tap and not from the bubble's own timeout.
    Advance(1.0f);
    Tap(faceX, faceY);
    Advance(0.2f);
    EXPECT_EQ(overlay->bubble()->getScale(), 0.0f) << "closed long before its five seconds";
    // Closed again, the face opens it anew.
    Tap(faceX, faceY);
    Advance(0.2f);
    EXPECT_EQ(overlay->bubble()->getScale(), 1.0f);
}

TEST_F(OverlayTest, HintBarDrainsInAboutAThousandFramesAndLogsOnce) {
    CommonClass* overlay = Overlay();
    overlay->ShowHintPanel();
    // The bar is measured in frames: after 990 something must be left, and after 1010 it must be
    // empty. At 1/60 s a frame that is about 16.5 s and 16.8 s.
    Frames(990);
    EXPECT_GT(overlay->hintBar()->getPercentage(), 0.0f);
    Frames(20);
    EXPECT_EQ(overlay->hintBar()->getPercentage(), 0.0f);
    // A hundred more frames with the bar already at 0. If reaching the end were handled on each
    // frame instead of once, the log line counted below would appear many times.
    Frames(100);
    int logged = 0;
    // The comparison adds 1 for a matching line and 0 for any other.
    for (const auto& line : logLines_) logged += line == "CommonClass 1 star Deduct";
    EXPECT_EQ(logged, 1);
}

class SeasonScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The season screen looks at this flag when it is built, so it has to be set before a test
        // creates one. Otherwise the first-visit spotlight would come up and take part in the taps
        // and swipes.
        Store()->setBool("isFirstTimeHintForSeason", true);  // no spotlight in the way
    }
    // A negative dx moves the finger left and brings the next season in. With -300 the finger goes
    // from x 500 to 200 in ten frames.
    void Swipe(float dx) { Drag(500, 512, 500 + dx, 512, 10); }
};

TEST_F(SeasonScreenTest, DrawsTheMiddleCardAndTheButtonsWhereThePlayerTapsThem) {
    Run(MainLevelScreen::createScene());
    Advance(1.1f);
    const screenpixels::Screenshot first = Shot("seasons.png");
    ExpectShown(first, running(), {{"MainLevelScreen1.png", 384, 512},
                                   {"Setting_home.png", 50, Squashed(1094)},
                                   {"CoinPanel.png", 388, Squashed(979 + 130)}});
    EXPECT_TRUE(screenpixels::EdgesCovered());
    // The next season slides into the middle, locked.
    Swipe(-300);
    Advance(0.5f);
    const screenpixels::Screenshot second = Shot("season2.png");
    ExpectShown(second, running(), {{"MainLevelScreen2.png", 384, 512}, {"SeasonLock.png", 384, 512}});
}

TEST_F(SeasonScreenTest, SwipesStopAtTheLastSeasonAndTapOpensItsOffer) {
    Run(MainLevelScreen::createScene());
    Advance(1.1f);
    // Three swipes take the strip from season 1 to season 4. The fourth has no season to go to and
    // must leave the strip there, or the tap in the middle would not find season 4.
    for (int i = 0; i < 4; ++i) {
        Swipe(-300);
        Advance(0.5f);
    }
    Tap(384, 512);
    Advance(0.6f);
    EXPECT_EQ(WhichSeason, 4);
    EXPECT_NE(Find<CategoryPopup>(running()), nullptr);
}

TEST_F(SeasonScreenTest, OpeningASeasonBurstsOverItsCardInTheMiddle) {
    setSeasonUnlock(3);
    Run(MainLevelScreen::createScene());
    Advance(1.1f);
    // Two swipes bring season 3 into the middle, each scrolling the strip by 500, the width of one
    // card's place.
    for (int i = 0; i < 2; ++i) {
        Swipe(-300);
        Advance(0.5f);
    }
    Tap(384, 512);
    Frames(2);
    EXPECT_EQ(WhichSeason, 3);
    // Takes only a particle system that hangs directly under a ParticleSetup, so other effects on
    // the screen cannot be mistaken for the burst.
    auto* burst = Find<eng::ParticleSystem>(running(), [](eng::ParticleSystem* p) {
        return dynamic_cast<ParticleSetup*>(p->getParent()) != nullptr;
    });
    ASSERT_NE(burst, nullptr);
    // The strip is scrolled by 1000 here: the card's place in the strip would put the burst off screen.
    EXPECT_NEAR(burst->getPosition().x, 384.0f, 1.0f);
    EXPECT_NEAR(burst->getPosition().y, 512.0f, 1.0f);
}

TEST_F(SeasonScreenTest, ShortDragIsNeitherAPageTurnNorATap) {
    Run(MainLevelScreen::createScene());
    Advance(1.1f);
    // Thirty pixels lie between the two gestures: too far to count as a tap on the card, too short
    // to turn the page.
    Swipe(-30);
    Advance(0.6f);
    EXPECT_EQ(Find<CategoryPopup>(running()), nullptr);
    // Nothing was pushed on top, so the drag did not open another screen either.
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), 1u);
    // Still on season 1: a tap on the middle opens its level screen.
    Tap(384, 512);
    EXPECT_EQ(WhichSeason, 1);
}

TEST_F(SeasonScreenTest, SideCardTakesNoTap) {
    Run(MainLevelScreen::createScene());
    Advance(1.1f);
    Tap(745, 512);  // inside the edge of season 2's shrunk card, outside the middle one
    // The same wait is enough for a locked season's offer to appear after a tap on the middle
    // card, so finding none here means that the tap was not taken.
    Advance(0.6f);
    EXPECT_EQ(WhichSeason, 1);
    EXPECT_EQ(Find<CategoryPopup>(running()), nullptr);
}

// Uses the plain fixture and does not set isFirstTimeHintForSeason, unlike SeasonScreenTest, so
// the season screen treats each test as the player's first visit.
class FirstSeasonVisitTest : public ScreenFixture {};

TEST_F(FirstSeasonVisitTest, SpotlightOnceAndLeavingByBackKeyEndsIt) {
    Run(MainLevelScreen::createScene());
    EXPECT_TRUE(Store()->getBool("isFirstTimeHintForSeason")) << "marked before it is even shown";
    Advance(1.1f);
    EXPECT_TRUE(isHintRunning);
    ASSERT_NE(running()->getChildren()[0]->getChildByTag(MainLevelScreen::kHintTag), nullptr);
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    // A key press is dispatched as two events, down and then up, as the player's key would give
    // them.
    events->dispatchKey(eng::KeyCode::BACK, true);
    events->dispatchKey(eng::KeyCode::BACK, false);
    Frames(1);
    EXPECT_FALSE(isHintRunning) << "a hint left running would keep every coin panel shut";
}

TEST_F(FirstSeasonVisitTest, TappingTheHighlightedSeasonRemovesTheSpotlight) {
    Run(MainLevelScreen::createScene());
    Advance(1.5f);
    eng::Node* screen = running()->getChildren()[0];
    ASSERT_NE(screen->getChildByTag(MainLevelScreen::kHintTag), nullptr);
    Tap(384, 512);
    // The spotlight and the running flag must go in the same frame as the tap. Opening the season
    // takes longer, so its unlock is checked only after a further 0.6 s.
    EXPECT_EQ(screen->getChildByTag(MainLevelScreen::kHintTag), nullptr);
    EXPECT_FALSE(isHintRunning);
    Advance(0.6f);
    EXPECT_TRUE(Store()->getBool("SeasonUnlock1"));
}

class CongratulationTest : public ScreenFixture {};

TEST_F(CongratulationTest, ShownFromTwoToFiveSecondsWhateverIsTappedThenGoneByItself) {
    WhichSeason = 2;
    eng::Scene* scene = nullptr;
    eng::Layer* screen = BareScreen(scene);
    // The screen below counts the touches that get past the popup.
    int reachedBelow = 0;
    menus::AddTouchListener(screen, false, [&](eng::Touch*) {
        ++reachedBelow;
        return true;
    });
    // Run steps one frame, so it comes before the popup is created. That keeps the popup's age
    // equal to the frames counted below.
    Run(scene);
    screen->addChild(CongratulationPopup::create(), 10000);
    eng::Label* text = FindLabel(screen, "You have cleared the season 2.");
    ASSERT_NE(text, nullptr);
    // The label sits directly on the board, so its parent's y shows where the board is: at 562
    // when resting, elsewhere while it comes in or leaves.
    eng::Node* board = text->getParent();
    const float rest = 512 + 50;
    struct Step {
        float at;  // seconds after creation
        bool atRest, present;
    };
    int frames = 0;
    // The steps bracket each change: the board arrives between 1.9 and 2.05 s, is still there at
    // 4.95 s, is on its way out at 5.3 s, and the popup has removed itself by 5.65 s.
    for (const Step k : {Step{1.9f, false, true}, Step{2.05f, true, true}, Step{4.95f, true, true},
                         Step{5.3f, false, true}, Step{5.65f, false, false}}) {
        SCOPED_TRACE(k.at);
        // Time is kept in whole frames because each Tap steps one as well. The first check falls
        // on frame 114, its three taps bring the count to 117, and so only 6 more frames are run
        // to reach frame 123 for 2.05 s. Adding up seconds instead would let the taps shift all
        // later checks.
        const int due = static_cast<int>(k.at * 60 + 0.5f);
        Frames(due - frames);
        frames = due;
        const bool present = Find<CongratulationPopup>(screen) != nullptr;
        EXPECT_EQ(present, k.present);
        if (present) {
            EXPECT_EQ(std::abs(board->getPosition().y - rest) < 0.5f, k.atRest) << board->getPosition().y;
        }
        if (k.at == 2.05f && present) {
            // Taking the picture lets no time pass, so the frame count stays right.
            const screenpixels::Screenshot shown = Shot("season_cleared.png");
            ExpectShown(shown, screen, {{"CP_Popup.png", 384, rest}});
            // Two lines in a box of 325 x 220: the ink is a small share of it.
            EXPECT_TRUE(screenpixels::TextDrawn(shown, text, 0.015f));
        }
        if (!present) break;
        // On the board, on the dimmed screen around it, and on the spot where the board will fall away.
        for (const eng::Vec2 at : {eng::Vec2{384, rest}, eng::Vec2{60, 60}, eng::Vec2{700, 1000}}) {
            Tap(at.x, at.y);
            ++frames;
        }
    }
    // Four steps find the popup and tap three times each, so twelve touches were swallowed,
    // including those made while the board was arriving or leaving.
    EXPECT_EQ(reachedBelow, 0) << "the popup swallows every touch while it is up";
    Tap(384, 512);
    EXPECT_EQ(reachedBelow, 1) << "once it has gone, touches reach the screen again";
}

class ExitPopUpTest : public ScreenFixture {
protected:
    // The popup over a screen that `covered` others lie under (the shop floor under a book under the
    // drawing screen).
    ExitPopUp* Open(int covered = 0) {
        eng::Scene* scene = nullptr;
        eng::Layer* screen = BareScreen(scene);
        Run(scene);
        // Each turn pushes one more bare scene, and `screen` ends up as the layer of the topmost
        // one, where the popup belongs. Open(2) gives a stack of three scenes. The frame after
        // each push lets the new scene take over before the next is pushed.
        for (int i = 0; i < covered; ++i) {
            eng::Scene* over = nullptr;
            screen = BareScreen(over);
            eng::Director::getInstance()->pushScene(over);
            Frames(1);
        }
        auto* popup = ExitPopUp::create();
        screen->addChild(popup, 1000);
        Frames(1);
        return popup;
    }
    static constexpr float kButtonsY = 394, kContinueX = 277, kYesX = 482;
};

TEST_F(ExitPopUpTest, YesLeavesForTheLevelScreenAndIgnoresTapsWhileTheBoardSlidesIn) {
    // The level being left had paid 10 coins on account.
    Store()->setInt("GameCoin", 110);
    DeductCoin = 10;
    Open(2);  // on the drawing screen, over the design book and the shop floor
    ASSERT_EQ(eng::Director::getInstance()->getSceneStackSize(), 3u);
    Tap(kYesX, kButtonsY);  // the board is still coming in
    // Longer than the 0.6 s of the hand-over, so if the early tap had been taken the level screen
    // would already be running.
    Advance(1.0f);
    EXPECT_EQ(Find<SubLevelScreen>(running()), nullptr);
    const screenpixels::Screenshot board = Shot("exit_popup.png");
    ExpectShown(board, running(), {{"Exit_bg.png", 384, 512, 0.7f},  // under the texts and buttons
                                   {"Exit_Continue.png", kContinueX, kButtonsY},
                                   {"Exit_yes.png", kYesX, kButtonsY},
                                   {"Setting_close.png", 592, 634}});
    for (const char* text : {"You will lose your coins", "Are you sure you want to exit?"})
        EXPECT_TRUE(screenpixels::TextDrawn(board, FindLabel(running(), text)));
    Tap(kYesX, kButtonsY);
    Tap(kContinueX, kButtonsY);  // pressed already: ignored
    // Still short of the 0.6 s hand-over, even with the frames of the two taps. The next half
    // second takes it past, and Yes must win although Continue was tapped right after it.
    Advance(0.5f);
    EXPECT_EQ(Find<SubLevelScreen>(running()), nullptr) << "the hand-over waits 0.6 s";
    Advance(0.5f);
    EXPECT_NE(Find<SubLevelScreen>(running()), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), 1u) << "the book and the shop floor went too";
    // 110 - 10 = 100: the popup itself does not settle the coins, the level screen it leads to
    // does so when it comes up.
    EXPECT_EQ(getCoin(), 100) << "the level screen takes the abandoned level's coins back";
    EXPECT_EQ(DeductCoin, 0);
}

TEST_F(ExitPopUpTest, ContinueSlidesTheBoardAwayAndStays) {
    ExitPopUp* popup = Open();
    eng::Node* screen = popup->getParent();
    Advance(1.0f);
    Tap(kContinueX, kButtonsY);
    Advance(1.0f);
    Tap(kYesX, kButtonsY);  // the board is leaving: ignored
    // Had the tap on Yes been taken, its 0.6 s hand-over would be long past. By now the board has
    // also slid away and the popup has removed itself.
    Advance(2.2f);
    EXPECT_EQ(Find<ExitPopUp>(running()), nullptr);
    EXPECT_EQ(running()->getChildren()[0], screen);
    EXPECT_EQ(Find<SubLevelScreen>(running()), nullptr);
}

// ---- music ---------------------------------------------------------------------------------------

// Every screen with a tune of its own starts it as background music that loops, never as a one-shot
// effect that falls silent after one play.
class MusicTest : public ScreenFixture {};

TEST_F(MusicTest, EveryScreenWithATunePlaysItAsLoopingBackgroundMusic) {
    using Op = eng::RecordingAudioBackend::Op;
    struct Case {
        const char* screen;
        // Kept as a function so that a screen is built only when its turn comes, after the globals
        // it depends on are set and the previous screen is gone. The last two set their own
        // selection first and then build.
        std::function<eng::Scene*()> make;
        const char* tune;
    };
    const Case cases[] = {
        {"main screen", [] { return MainScreen::createScene(); }, "main screen music.mp3"},
        {"season screen", [] { return MainLevelScreen::createScene(); }, "level screen music.mp3"},
        {"shop floor", [] { return PlayArea::createScene(); }, "selection area music.mp3"},
        {"design book",
         [] {
             SelectedCategory = 2;
             return DesignBookScene();
         },
         "selection area music.mp3"},
        {"drawing screen",
         [] {
             WhichCharacter = 2;
             SelectedBodyPart = 4;
             SelectedCategory = 2;
             SelectedTattoo = 0;
             return TattoDrawView::createScene();
         },
         "play area music.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        WhichSeason = 1;
        WhichDay = 1;
        // Only what this screen starts may count, so the calls of the previous one are dropped
        // before it is built.
        audio().clearCalls();
        Run(c.make());
        Advance(2.5f);
        // The last tune started is the one that matters, because a screen could start another
        // before its own. The recorder's current file is compared as well, to show that the tune
        // is still the one playing after 2.5 s.
        const auto tunes = audio().getCalls(Op::PlayMusic);
        ASSERT_FALSE(tunes.empty()) << "no background music";
        EXPECT_EQ(tunes.back().file, c.tune);
        EXPECT_TRUE(tunes.back().loop) << "the tune plays once and stops";
        EXPECT_TRUE(tunes.back().found);
        EXPECT_EQ(EffectsPlayed(c.tune), 0) << "the tune was played as a sound effect";
        EXPECT_EQ(audio().getMusicFile(), c.tune);
        EXPECT_FALSE(audio().isMusicPaused());
        eng::Director::destroyInstance();
    }
}

class PopupBackKeyTest : public ScreenFixture {};

// While any popup is shown the screen below gets no back key, from the popup's first frame (its own key
// listener still off) to after its own listener is on; the popup's own back does nothing either. Without
// a popup the same key leaves each screen, so the screens did listen.
TEST_F(PopupBackKeyTest, TheScreenBelowGetsNoBackKeyWhileAPopupIsShown) {
    // Adds the popup (and what it is opened from) to the screen's layer; null adds none.
    using Opener = std::function<eng::Node*(eng::Node* screen)>;
    // Hands the popup back so that calls can be nested: the inner call puts the settings on the
    // screen, and the outer one then puts the rate-us popup on the settings. The result is the
    // topmost popup, the one whose parent is checked at the end.
    auto over = [](eng::Node* parent, eng::Node* popup, int z) {
        if (parent && popup) parent->addChild(popup, z);
        return popup;
    };
    struct Case {
        const char* name;
        bool seasons;  // over the season screen, else over the level screen
        Opener open;
    };
    const Case cases[] = {
        {"nothing over the level screen", false, [](eng::Node*) { return nullptr; }},
        {"nothing over the season screen", true, [](eng::Node*) { return nullptr; }},
        {"settings", false, [&](eng::Node* s) { return over(s, SettingsPopup::create(), 100); }},
        {"rate us over settings", false,
         [&](eng::Node* s) { return over(over(s, SettingsPopup::create(), 100), RateUsPopup::create(), 1000); }},
        {"coin shop over the level screen", false, [&](eng::Node* s) { return over(s, PurchaseCoinPopup::create(), 100); }},
        {"season cleared", false, [&](eng::Node* s) { return over(s, CongratulationPopup::create(), 10000); }},
        {"exit", false, [&](eng::Node* s) { return over(s, ExitPopUp::create(), 1000); }},
        {"season offer", true, [&](eng::Node* s) { return over(s, CategoryPopup::create(), 100); }},
        {"not enough coins over the offer", true,
         [&](eng::Node* s) { return over(over(s, CategoryPopup::create(), 100), InsufficientCoinPopup::create(), 100); }},
        {"coin shop over the season screen", true, [&](eng::Node* s) { return over(s, PurchaseCoinPopup::create(), 100); }},
    };
    // Fetched once for all cases, which works because this loop replaces scenes but does not
    // destroy the director.
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    auto back = [&] {
        events->dispatchKey(eng::KeyCode::BACK, true);
        events->dispatchKey(eng::KeyCode::BACK, false);
        Frames(1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store()->setBool("isFirstTimeHintForSeason", true);
        eng::Scene* scene = c.seasons ? MainLevelScreen::createScene() : SubLevelScreen::createScene();
        Run(scene);
        // By its type: a scene left and freed may give its address to the next one.
        auto onScreen = [&] {
            // A running scene without children gives a null layer, and the cast of null is null,
            // so this counts as not being on the screen.
            eng::Node* layer = running()->getChildren().empty() ? nullptr : running()->getChildren()[0];
            return c.seasons ? dynamic_cast<MainLevelScreen*>(layer) != nullptr
                             : dynamic_cast<SubLevelScreen*>(layer) != nullptr;
        };
        Advance(1.2f);  // the screen listens to the back key a second after it is built
        eng::Node* popup = c.open(running()->getChildren()[0]);
        // The first press comes while the popup is new and its own key listener is still off, the
        // second 1.2 s later when it is on. A popup that kept the key from the screen only through
        // its own listener would fail at the first press.
        Frames(1);
        back();
        Advance(1.2f);
        back();
        // Gives a screen that did react the time to be replaced, so a late change is seen by the
        // checks below.
        Advance(1.5f);
        if (!popup) {
            EXPECT_FALSE(onScreen()) << "the back key leaves the screen";
            // With no popup there is nothing further to check, and the lines below would use a
            // null pointer.
            continue;
        }
        EXPECT_TRUE(onScreen());
        EXPECT_NE(popup->getParent(), nullptr) << "the popup's own back key does nothing";
    }
}

}  // namespace
