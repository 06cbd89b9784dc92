// Menu flows played by the real program, headless at a fixed step, judged by the trace and the save.
// Screen layers are squeezed vertically by 0.8 about the middle of the window, so a button at design
// y is tapped at SquashedY(y).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <sstream>

#include "GameRun.h"
#include "ScreenPixels.h"

namespace {


// Buttons, in window coordinates.
const std::string kPlay = Tap(160, 388);
const std::string kMiddleSeason = Tap(384, 512);
const std::string kHomeOrBack = Tap(50, 1094);
const std::string kLevel1 = Tap(152, 688);
const std::string kShopButton = Tap(725, 1019);
const std::string kSettingsButton = Tap(720, 1104);
const std::string kOfferCoinPanel = Tap(384, 254);
const std::string kOfferClose = Tap(675, 896);
const std::string kNoticeStore = Tap(382, 385);
const std::string kShopCard = Tap(254, 580);
const std::string kShopClose = Tap(655, 794);
const std::string kSwipeToNextSeason = "drag 600 512 200 512 0.3\n";

// The picture is drawn in the shot centred on a window point, at its scale there: screen layers are
// squeezed to 0.8 of their height, buttons on them again to 0.95.
// `share` of it must show: less where texts or other pictures lie on it.
::testing::AssertionResult Drawn(const screenpixels::Screenshot& shot, const std::string& picture, float x, float y,
                                 float scaleY = 0.8f, float share = 0.8f) {
    const std::string file = std::string(INK_ASSET_DIR) + "/" + picture;
    screenpixels::PictureCheck check;
    check.minShare = share;
    return screenpixels::PictureDrawnAt(shot, file, screenpixels::CentredAt(file, {x, y}, 1.0f, scaleY), check);
}
constexpr float kButtonScaleY = 0.95f * 0.8f;

// A screenshot the sandbox's last run took.
screenpixels::Screenshot Shot(const GameSandbox& box, const std::string& name) {
    return screenpixels::Screenshot::Load(box.shotDir() + "/" + name);
}

// A shot shows the frame it is reached in, and a tap right after it starts in that same frame: the shots
// that come before a tap are followed by this short wait.
std::string Shot(const std::string& name) {
    return "shot " + name + "\nwait 0.1\n";
}

// From launch to the season screen: splash 1 s, then the play button once its entry is over.
const std::string kToSeasons = Wait(2.5f) + kPlay + Wait(3.5f);
// From the season screen to the level screen of the middle season; touches there open after 1.6 s.
const std::string kToLevels = kMiddleSeason + Wait(4.0f);

std::vector<std::string> MenuScenes(const GameRun& run) {
    std::vector<std::string> out;
    for (const auto& name : run.Scenes()) {
        if (name == "SplashScreen" || name == "MainScreen" || name == "MainLevelScreen" || name == "SubLevelScreen")
            out.push_back(name);
    }
    return out;
}

// A save past the first visit of the season screen, so no spotlight hint holds the swipes.
void SeedReturningPlayer(GameSandbox& box, int coins) {
    box.SeedBools({{"FirstInstall", true}, {"isFirstTimeHintForSeason", true}});
    box.SeedInts({{"GameCoin", coins}});
}

TEST(MenuFlow, SplashMainSeasonLevelsAndBack) {
    GameSandbox box;
    const GameRun run =
        box.Play(kToSeasons + Wait(1.0f) + kToLevels + Shot("levels.png") + kHomeOrBack + Wait(3.5f) + kHomeOrBack +
                 Wait(3.0f) + Shot("main.png"));
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const std::vector<std::string> expected = {"SplashScreen",   "MainScreen",      "MainLevelScreen",
                                               "SubLevelScreen", "MainLevelScreen", "MainScreen"};
    EXPECT_EQ(MenuScenes(run), expected) << run.Dump();
    // The first visit writes its hint flag once and records season 1 as unlocked when it is opened.
    EXPECT_EQ(run.StoreWrites("isFirstTimeHintForSeason"), std::vector<std::string>{"true"});
    EXPECT_EQ(run.StoreWrites("SeasonUnlock1"), std::vector<std::string>{"true"});
    EXPECT_TRUE(run.Has("music main screen music.mp3"));
    EXPECT_TRUE(run.Has("music level screen music.mp3"));
    EXPECT_TRUE(run.Has("sfx quorvel simulator game.mp3"));
    EXPECT_TRUE(box.ReadBool("isFirstTimeHintForSeason"));
    // What the player sees where the script tapped.
    const screenpixels::Screenshot levels = Shot(box, "levels.png"), main = Shot(box, "main.png");
    EXPECT_TRUE(Drawn(levels, "SubLevelScreen1.png", 152, SquashedY(688)));
    EXPECT_TRUE(Drawn(levels, "Setting_prev.png", 50, SquashedY(1094), kButtonScaleY));
    EXPECT_TRUE(Drawn(main, "MS_play_btn.png", 160, SquashedY(388), kButtonScaleY));
    EXPECT_TRUE(screenpixels::EdgesCovered(levels));
    EXPECT_TRUE(screenpixels::EdgesCovered(main));
}

TEST(MenuFlow, SeasonOfferWithAndWithoutEnoughCoins) {
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case k : {Case{500, true}, Case{499, false}}) {
        SCOPED_TRACE(k.coins);
        GameSandbox box;
        SeedReturningPlayer(box, k.coins);
        std::string script = kToSeasons + kSwipeToNextSeason + Wait(1.0f) + kMiddleSeason + Wait(2.0f) +
                             Shot("offer.png") + kOfferCoinPanel + Wait(1.5f);
        if (k.bought) {
            // A second tap on the dimmed panel buys nothing; closing refreshes the card, which then opens.
            script += kOfferCoinPanel + Wait(1.0f) + kOfferClose + Wait(2.5f) + kMiddleSeason + Wait(3.0f);
        } else {
            script += Shot("notice.png") + kNoticeStore + Wait(2.5f);
        }
        const GameRun run = box.Play(script);
        ASSERT_EQ(run.exitCode, 0) << run.Dump();
        EXPECT_TRUE(run.Has("layer CategoryPopup")) << run.Dump();
        EXPECT_TRUE(Drawn(Shot(box, "offer.png"), "Category_Coin_Panel.png", 384, SquashedY(254)));
        if (k.bought) {
            EXPECT_EQ(run.StoreWrites("GameCoin"), std::vector<std::string>{"0"});
            EXPECT_EQ(run.StoreWrites("SeasonUnlock2").front(), "true");
            EXPECT_EQ(box.ReadInt("GameCoin"), 0);
            EXPECT_FALSE(run.Has("layer InsufficientCoinPopup"));
            EXPECT_EQ(MenuScenes(run).back(), "SubLevelScreen") << run.Dump();
        } else {
            EXPECT_TRUE(run.StoreWrites("GameCoin").empty());
            EXPECT_TRUE(run.StoreWrites("SeasonUnlock2").empty());
            EXPECT_EQ(box.ReadInt("GameCoin"), 499);
            const int notice = run.Find("layer InsufficientCoinPopup");
            ASSERT_GE(notice, 0) << run.Dump();
            EXPECT_GT(run.Find("layer PurchaseCoinPopup", notice), notice) << run.Dump();
            EXPECT_EQ(MenuScenes(run).back(), "MainLevelScreen");
            EXPECT_TRUE(Drawn(Shot(box, "notice.png"), "IC_Store_Btn.png", 382, SquashedY(385)));
        }
    }
}

TEST(MenuFlow, SeasonClearedPopupShowsOnce) {
    GameSandbox box;
    SeedReturningPlayer(box, 100);
    box.SeedBools({{"LevelUnlocked_1_21", true}});
    // Into the level screen, shot while the message is up, back to the seasons and in again.
    const GameRun run = box.Play(kToSeasons + kMiddleSeason + Wait(3.5f) + Shot("cleared.png") + Wait(4.0f) +
                                 kHomeOrBack + Wait(3.5f) + kToLevels);
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_EQ(run.StoreWrites("CongratulationPopupOpen1"), std::vector<std::string>{"true"});
    const std::vector<std::string> scenes = MenuScenes(run);
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "SubLevelScreen"), 2) << run.Dump();
    EXPECT_TRUE(Drawn(Shot(box, "cleared.png"), "CP_Popup.png", 384, SquashedY(512 + 50)));
}

// "YYYY-MM-DD HH:MM:SS" for the moment stored by the shop in March 2026, shifted by `seconds`.
std::string StoredStartPlus(const GameSandbox& box, int seconds) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = box.ReadInt("ShopGlobalTimerSavedMonth");
    t.tm_mday = box.ReadInt("ShopGlobalTimerSavedMonthOfTheDay");
    t.tm_hour = box.ReadInt("ShopGlobalTimerSavedHour");
    t.tm_min = box.ReadInt("ShopGlobalTimerSavedMin");
    t.tm_sec = box.ReadInt("ShopGlobalTimerSavedSec") + seconds;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&when));
    return text;
}

TEST(MenuFlow, FreeCoinVideoThenCooldownAcrossReopeningAndRestarts) {
    GameSandbox box;
    SeedReturningPlayer(box, 100);
    const std::string toShop = kToSeasons + kToLevels + kShopButton + Wait(2.0f);

    // Watch the video; the reward is paid into the open shop and the cooldown starts. Closing and
    // reopening resumes the same cooldown, and the grey card takes no tap.
    const GameRun first =
        box.Play(toShop + kShopCard + Wait(4.0f) + Shot("shop_cooldown.png") + kShopClose + Wait(2.0f) + kShopButton +
                 Wait(2.0f) + kShopCard + Wait(3.0f));
    ASSERT_EQ(first.exitCode, 0) << first.Dump();
    EXPECT_EQ(first.Count("layer PurchaseCoinPopup"), 2) << first.Dump();
    EXPECT_EQ(first.StoreWrites("TempItem"), std::vector<std::string>{"Item2"});
    // After the start-of-day reset: granted by the host, then taken by the shop.
    const std::vector<std::string> item2 = first.StoreWrites("Item2");
    ASSERT_GE(item2.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(item2.end() - 2, item2.end()), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(std::count(item2.begin(), item2.end(), "true"), 1);
    EXPECT_EQ(first.StoreWrites("GameCoin"), std::vector<std::string>{"200"});
    EXPECT_EQ(first.StoreWrites("isClockRunningShop"), std::vector<std::string>{"true"});
    EXPECT_TRUE(box.ReadBool("isClockRunningShop"));
    EXPECT_EQ(box.ReadInt("ShopGlobalTimerSavedMonth"), 2);
    EXPECT_EQ(box.ReadInt("ShopGlobalTimerSavedMonthOfTheDay"), 10);
    EXPECT_EQ(box.ReadInt("ShopGlobalTimerSavedHour"), 12);
    // The cooldown's clock lies over the card.
    EXPECT_TRUE(Drawn(Shot(box, "shop_cooldown.png"), "Shop_clock.png", 254, SquashedY(580), 0.8f, 0.6f));

    // Restarted late in the cooldown: the shop resumes it, offers no video, and the cooldown runs
    // out while the shop stays open (the shop opens about 12 s after the start of the run).
    const std::string halfWay = StoredStartPlus(box, 150 - 12);
    const GameRun resumed = box.Play(toShop + kShopCard + Wait(1.0f), halfWay);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.Dump();
    EXPECT_TRUE(resumed.StoreWrites("isClockRunningShop").empty()) << resumed.Dump();
    EXPECT_TRUE(resumed.StoreWrites("TempItem").empty());
    const GameRun runsOut = box.Play(toShop + Wait(40.0f), halfWay);
    ASSERT_EQ(runsOut.exitCode, 0) << runsOut.Dump();
    EXPECT_EQ(runsOut.StoreWrites("isClockRunningShop"), std::vector<std::string>{"false"}) << runsOut.Dump();

    // Restarted after the cooldown: the card is enabled at once and offers the video again.
    box.SeedBools({{"isClockRunningShop", true}});
    const GameRun after =
        box.Play(toShop + Shot("shop_after.png") + kShopCard + Wait(1.0f), StoredStartPlus(box, 181));
    ASSERT_EQ(after.exitCode, 0) << after.Dump();
    EXPECT_EQ(after.StoreWrites("isClockRunningShop"), std::vector<std::string>{"false"});
    EXPECT_EQ(after.StoreWrites("TempItem"), std::vector<std::string>{"Item2"});
    const screenpixels::Screenshot open = Shot(box, "shop_after.png");
    EXPECT_TRUE(Drawn(open, "PurCoin_Popup1.png", 254, SquashedY(580), 0.8f, 0.6f));
    EXPECT_FALSE(Drawn(open, "Shop_clock.png", 254, SquashedY(580))) << "no clock once the cooldown is over";
}

TEST(MenuFlow, SettingsSwitchesMuteByVolumeAndReopenOff) {
    GameSandbox box;
    SeedReturningPlayer(box, 100);
    // The board hangs in the level screen, squeezed like it; it takes taps once it has dropped in.
    const std::string music = Tap(273, 680), sound = Tap(486, 680);
    const std::string close = Tap(621, 784);
    const GameRun run = box.Play(kToSeasons + kToLevels + kSettingsButton + Wait(3.0f) + music + Wait(0.7f) +
                                 sound + Wait(0.7f) + close + Wait(2.5f) + kSettingsButton + Wait(3.0f) +
                                 Shot("settings_off.png") + music + Wait(0.7f));
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_EQ(run.Count("layer SettingsPopup"), 2) << run.Dump();
    const int musicOff = run.Find("volume music 0");
    const int effectsOff = run.Find("volume effects 0");
    ASSERT_GE(musicOff, 0) << run.Dump();
    ASSERT_GT(effectsOff, musicOff) << run.Dump();
    // Muted by volume only: the tap on the close button still plays its sound.
    EXPECT_GT(run.Find("sfx common tap.mp3", effectsOff), effectsOff);
    // Built again with both off, the popup keeps the volumes at 0; the music switch then turns it back on.
    const int reopened = run.Find("layer SettingsPopup", effectsOff);
    ASSERT_GT(reopened, effectsOff);
    EXPECT_EQ(run.Count("volume effects 0"), 2) << run.Dump();
    EXPECT_EQ(run.Count("volume music 0"), 2);
    EXPECT_GT(run.Find("volume music 1", reopened), reopened) << run.Dump();
    EXPECT_EQ(run.Find("volume effects 1", effectsOff), -1) << "effects stay off";
    // Reopened, both switches show off.
    const screenpixels::Screenshot reopenedShot = Shot(box, "settings_off.png");
    for (const float x : {273.0f, 486.0f}) EXPECT_TRUE(Drawn(reopenedShot, "Settings_PanelOff.png", x, SquashedY(680), 0.8f, 0.6f));
    // The music knob sits at the left end of its panel.
    EXPECT_TRUE(Drawn(reopenedShot, "Settings_MusicOff.png", 273 - 75 + 20, SquashedY(680)));
}

TEST(MenuFlow, FailedVideoPaysNothingAndLeavesTheCardOpen) {
    GameSandbox box;
    SeedReturningPlayer(box, 100);
    const GameRun run = box.Play(kToSeasons + kToLevels + kShopButton + Wait(2.0f) + kShopCard + Wait(4.0f) +
                                     kShopCard + Wait(4.0f),
                                 "2026-03-10 12:00:00", {"--video-fail"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_EQ(run.StoreWrites("TempItem"), (std::vector<std::string>{"Item2", "Item2"})) << "the card asks again";
    EXPECT_TRUE(run.StoreWrites("GameCoin").empty());
    EXPECT_TRUE(run.StoreWrites("isClockRunningShop").empty()) << "no cooldown without a reward";
    EXPECT_EQ(box.ReadInt("GameCoin"), 100);
}

TEST(MenuFlow, MainScreenVoiceOverPrivacyLinkAndBackKey) {
    GameSandbox box;
    SeedReturningPlayer(box, 100);
    // The voice-over starts 1 s into the main screen (2 s after launch) and counts as playing for
    // 2.64 s: a title tap at 3 s is refused, one at 5 s plays it again.
    const std::string title = Tap(385, 799 + 130);
    const GameRun run = box.Play(Wait(3.0f) + title + Wait(2.0f) + title + Wait(0.5f) +
                                 Tap(150, 160) + Wait(1.5f) + "key back\n" + Wait(0.5f));
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_EQ(run.Count("sfx quorvel simulator game.mp3"), 2) << run.Dump();
    EXPECT_GE(run.FindPrefix("url "), 0);
    EXPECT_TRUE(run.Has("host getInstance")) << run.Dump();
    EXPECT_EQ(MenuScenes(run).back(), "MainScreen");
}

}  // namespace
