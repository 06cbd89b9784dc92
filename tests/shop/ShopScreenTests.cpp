// The shop floor, the conversation and the category board run in-process at the fixed step: when
// customers come, where they go, what a tap changes, and what a finished job pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "ScreenFixture.h"
#include "ScreenPixels.h"
#include "app/ContentTables.h"
#include "app/GameState.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/platform/Host.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/base/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/base/Trace.h"
#include "menus/ExitPopUp.h"
#include "menus/SubLevelScreen.h"
#include "selection/CategorySelectionView.h"
#include "selection/TattooSelectionView.h"
#include "shop/CommonClass.h"
#include "shop/PlayArea.h"
#include "shop/TalkingPopup.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

eng::KeyValueStore* Store() {
    return eng::KeyValueStore::getInstance();
}

// Where a node's middle is on the window.
eng::Vec2 OnScreen(eng::Node* node) {
    const eng::Size cs = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2{cs.width / 2, cs.height / 2});
}

// The picture a sprite shows now.
std::string Showing(const eng::Sprite* sprite) {
    return sprite->getTexture() ? sprite->getTexture()->getKey() : "";
}

class ShopTest : public ScreenFixture {
protected:
    // Opens the shop floor of a day of season 1. With `r` the customer count is drawn from that value.
    PlayArea* Open(int day, int r = -1, bool hintSeen = true) {
        WhichSeason = 1;
        WhichDay = day;
        if (hintSeen) Store()->setBool("isFirstTimeHintForCharacter", true);
        if (r >= 0) eng::Random::setSource([r] { return static_cast<uint32_t>(r); });
        eng::Scene* scene = PlayArea::createScene();
        eng::Random::setSource({});
        Run(scene);
        return Find<PlayArea>(running());
    }
    void TapNode(eng::Node* node) {
        const eng::Vec2 p = OnScreen(node);
        Tap(p.x, p.y);
    }
    // Steps frame by frame until `done` holds or `seconds` have passed; returns the seconds it took, or -1.
    float Until(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame <= static_cast<int>(seconds * 60); ++frame) {
            if (done()) return frame * kFrame;
            Frames(1);
        }
        return -1;
    }
    // A day-1 shop floor of 100 coins (customer count drawn from `r`) whose first customer's job has just
    // come back finished, without the colour wish; null when the customer could not be served.
    PlayArea* FirstJobDone(int r) {
        Store()->setInt("GameCoin", 100);
        PlayArea* shop = Open(1, r);
        if (Until([&] { return Seated(shop, 0); }, 8.0f) < 0 || !CallToCounter(shop, 0)) return nullptr;
        FinishJob(shop, false);
        return shop;
    }
    static bool Seated(PlayArea* shop, int index) {
        return static_cast<int>(shop->customers().size()) > index &&
               shop->stateOf(index) == PlayArea::CustomerState::Seated;
    }
    // Calls the seated customer and waits until the conversation has opened.
    TalkingPopup* CallToCounter(PlayArea* shop, int index) {
        TapNode(shop->customers()[index]);
        if (Until([&] { return Find<TalkingPopup>(shop) != nullptr; }, 3.0f) < 0) return nullptr;
        return Find<TalkingPopup>(shop);
    }
    // What the design book and the drawing screen do with a served customer: they cover the shop, the job
    // is finished, and they pop back to it.
    void FinishJob(PlayArea* shop, bool colourWishMet) {
        if (auto* talk = Find<TalkingPopup>(shop)) talk->removeFromParent();
        auto* director = eng::Director::getInstance();
        director->pushScene(eng::Scene::create());
        Frames(2);
        if (colourWishMet) ExtraCoinVarTrue(); else ExtraCoinVarReset();
        ServedCharacter += 1;
        TattooDone = true;
        Frames(30);
        director->popScene();
        Frames(2);  // the shop is back in the frame after the pop, and polls in the next one
    }
};

TEST_F(ShopTest, CustomerCountFollowsTheDay) {
    struct Case {
        int day, r, count;
    };
    for (const Case k : {Case{1, 0, 2}, Case{1, 1, 3}, Case{10, 3, 3}, Case{11, 0, 4}, Case{15, 1, 5}, Case{16, 0, 4},
                         Case{16, 2, 6}, Case{20, 4, 5}}) {
        SCOPED_TRACE(testing::Message() << "day " << k.day << " r " << k.r);
        ASSERT_NE(Open(k.day, k.r), nullptr);
        EXPECT_EQ(charServeCount, k.count);
        eng::Director::destroyInstance();
    }
}

TEST_F(ShopTest, CustomersArriveAtOneFourElevenEighteenSecondsAndTakeTheLowestChairs) {
    PlayArea* shop = Open(16, 2);  // six customers
    ASSERT_NE(shop, nullptr);
    std::vector<float> arrivals;
    std::vector<bool> walkedUntouchable;
    for (int frame = 1; frame <= 45 * 60; ++frame) {
        Frames(1);
        while (arrivals.size() < shop->customers().size()) {
            arrivals.push_back(frame * kFrame);
            walkedUntouchable.push_back(shop->customers().back()->getOpacity() == 254);
        }
    }
    const std::vector<float> expected = {1, 4, 11, 18, 25, 32};
    ASSERT_EQ(arrivals.size(), expected.size()) << "creation stops at the day's count";
    std::set<int> characters;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(arrivals[i], expected[i], 2.5f * kFrame);
        EXPECT_TRUE(walkedUntouchable[i]) << "a customer walking in cannot be called";
        eng::Sprite* customer = shop->customers()[i];
        characters.insert(customer->getTag());
        EXPECT_EQ(shop->chairOf(static_cast<int>(i)), static_cast<int>(i) + 1);
        EXPECT_TRUE(shop->chairTaken(static_cast<int>(i) + 1));
        EXPECT_EQ(customer->getOpacity(), 255);
        EXPECT_EQ(customer->getLocalZOrder(), i < 3 ? 7 : 2) << "the front row is drawn before the back row";
    }
    EXPECT_EQ(characters.size(), 6u) << "no character comes twice in one level";

    // Seats: chair 1 at (81, 233) for most, (98, 233) for character 1; chair 6 at (360, 425) or (339, 425).
    for (int i : {0, 5}) {
        eng::Sprite* customer = shop->customers()[i];
        const bool first = customer->getTag() == 1;
        const eng::Vec2 seat = i == 0 ? eng::Vec2{first ? 98.f : 81.f, 233} : eng::Vec2{first ? 360.f : 339.f, 425};
        EXPECT_FLOAT_EQ(customer->getPositionX(), seat.x);
        EXPECT_FLOAT_EQ(customer->getPositionY(), seat.y);
    }
}

TEST_F(ShopTest, CustomerSitsAboutTwoSecondsAfterComingInAndOnlyThenTakesTaps) {
    PlayArea* shop = Open(1, 1);
    ASSERT_GE(Until([&] { return !shop->customers().empty(); }, 2.0f), 0);
    const float seatedAfter = Until([&] { return Seated(shop, 0); }, 3.0f);
    EXPECT_NEAR(seatedAfter, 1.96f, 3 * kFrame);
    EXPECT_EQ(shop->customers()[0]->getOpacity(), 255);
}

// "SideCharacter3_5.png" -> "SideCharacter", 5 (the character number is checked separately).
std::pair<std::string, int> Split(const std::string& picture, int character) {
    const std::string mark = std::to_string(character) + "_";
    const size_t at = picture.rfind(mark);
    if (at == std::string::npos) return {picture, 0};
    return {picture.substr(0, at), std::atoi(picture.c_str() + at + mark.size())};
}

TEST_F(ShopTest, WalksSittingAndWaitingShowTheirPicturesInOrder) {
    PlayArea* shop = Open(1, 0);
    ASSERT_GE(Until([&] { return !shop->customers().empty(); }, 2.0f), 0);
    eng::Sprite* customer = shop->customers()[0];
    const int who = customer->getTag();
    // Each change of picture, as (kind of picture, frame number); the artist's pictures as they change.
    std::vector<std::pair<std::string, int>> shown;
    std::vector<std::string> artist;
    auto record = [&] {
        const auto now = Split(Showing(customer), who);
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        const std::string a = Showing(shop->artist());
        if (artist.empty() || artist.back() != a) artist.push_back(a);
    };
    float seconds = 0;
    for (; seconds < 4.0f; seconds += kFrame) {
        record();
        Frames(1);
    }
    TapNode(customer);
    for (int frame = 0; frame < 4 * 60 && !Find<TalkingPopup>(shop); ++frame) {
        record();
        Frames(1);
    }
    record();

    // Kinds in order: in through the door, down to the row, along it, seated; called: across, up to the
    // counter, waiting there.
    std::vector<std::string> kinds;
    for (const auto& [kind, frame] : shown)
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    const std::vector<std::string> expected = {"SideCharacter", "FrontCharacter",       "SideCharacter",
                                               "FrontSittingCharIdle", "SideCharacter", "BackCharacter",
                                               "SideCharIdle"};
    EXPECT_EQ(kinds, expected);
    // A walk shows its eight pictures in order; the first walk in is the door-to-entry side walk.
    std::vector<int> firstWalk;
    for (const auto& [kind, frame] : shown) {
        if (kind != "SideCharacter") break;
        firstWalk.push_back(frame);
    }
    EXPECT_EQ(firstWalk, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Seated: the first sitting picture, then the loop 2, 3, 1, 2, 1, 2, 1, 2, 1 at 0.15 s each.
    std::vector<int> sitting;
    for (const auto& [kind, frame] : shown)
        if (kind == "FrontSittingCharIdle") sitting.push_back(frame);
    ASSERT_GE(sitting.size(), 8u);
    EXPECT_EQ(std::vector<int>(sitting.begin(), sitting.begin() + 8), (std::vector<int>{1, 2, 3, 1, 2, 1, 2, 1}));
    // Waiting at the counter: the idle pictures alternate; the artist has turned to the customer.
    EXPECT_EQ(shown.back().first, "SideCharIdle");
    const auto turned = std::find_if(artist.begin(), artist.end(),
                                     [](const std::string& a) { return a.rfind("AP_Artist_Side_Char", 0) == 0; });
    ASSERT_NE(turned, artist.end());
    const std::set<std::string> front(artist.begin(), turned);
    EXPECT_EQ(front, (std::set<std::string>{"AP_Artist_Front_Char1.png", "AP_Artist_Front_Char2.png",
                                            "AP_Artist_Front_Char3.png"}));
    EXPECT_EQ(artist.back().rfind("AP_Artist_Side_Char", 0), 0u) << artist.back();
}

TEST_F(ShopTest, TapsOnAWalkingCustomerOrWhileAnotherIsServedDoNothing) {
    PlayArea* shop = Open(11, 0);  // four customers
    ASSERT_GE(Until([&] { return Seated(shop, 0) && shop->customers().size() == 2; }, 6.0f), 0);
    Advance(1.0f);  // the second customer is on the way to chair 2
    ASSERT_EQ(shop->stateOf(1), PlayArea::CustomerState::ToChair);
    TapNode(shop->customers()[1]);
    EXPECT_FALSE(shop->serving()) << "a walking customer cannot be called";

    ASSERT_GE(Until([&] { return Seated(shop, 1); }, 2.0f), 0);
    TapNode(shop->customers()[0]);
    ASSERT_TRUE(shop->serving());
    EXPECT_EQ(shop->servingIndex(), 0);
    EXPECT_EQ(WhichCharacter, shop->customers()[0]->getTag());
    EXPECT_FALSE(shop->chairTaken(1)) << "the chair is free as soon as its customer is called";
    TapNode(shop->customers()[1]);
    EXPECT_EQ(shop->servingIndex(), 0) << "nobody else can be called while a customer is served";
    EXPECT_EQ(shop->stateOf(1), PlayArea::CustomerState::Seated);

    // The conversation opens once the customer stands at the counter (2.45 s), facing the artist.
    const float opened = Until([&] { return Find<TalkingPopup>(shop) != nullptr; }, 3.0f);
    EXPECT_NEAR(opened, 2.45f, 4 * kFrame);
    EXPECT_FLOAT_EQ(shop->customers()[0]->getPositionX(), 466);
    EXPECT_FLOAT_EQ(shop->customers()[0]->getPositionY(), 643);
    EXPECT_EQ(shop->stateOf(0), PlayArea::CustomerState::InService);

    // The next arrival (11 s) takes the freed chair 1, the one after (18 s) chair 3.
    ASSERT_GE(Until([&] { return shop->customers().size() == 4; }, 12.0f), 0);
    EXPECT_EQ(shop->chairOf(2), 1);
    EXPECT_EQ(shop->chairOf(3), 3);
}

TEST_F(ShopTest, FirstVisitSpotlightsChairOneAndKeepsTouchesAwayUntilItShows) {
    PlayArea* shop = Open(1, 1, false);
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    EXPECT_FALSE(events->isEnabled()) << "no touch before the spotlight shows";
    ASSERT_GE(Until([&] { return Seated(shop, 0); }, 4.0f), 0);
    EXPECT_TRUE(Store()->getBool("isFirstTimeHintForCharacter"));
    EXPECT_TRUE(isHintRunning);
    ASSERT_NE(shop->getChildByTag(PlayArea::kHintTag), nullptr);
    Advance(0.5f);
    EXPECT_FALSE(events->isEnabled());
    // The room is dimmed but for an ellipse round the first chair, where the customer shows as drawn.
    {
        const screenpixels::Screenshot shot = Shot("shop_spotlight.png");
        eng::Sprite* customer = shop->customers()[0];
        EXPECT_TRUE(screenpixels::PictureDrawn(shot, Showing(customer), customer));
        EXPECT_FALSE(screenpixels::PictureDrawn(shot, "Setting_menu.png", shop->menuButton()))
            << "the menu button lies under the dimmer";
    }
    Advance(0.6f);
    EXPECT_TRUE(events->isEnabled()) << "touches come back 1 s after the spotlight";

    TapNode(shop->menuButton());
    Advance(0.5f);
    EXPECT_EQ(Find<ExitPopUp>(shop), nullptr) << "the menu waits for the hint";
    events->dispatchKey(eng::KeyCode::BACK, true);
    events->dispatchKey(eng::KeyCode::BACK, false);
    Frames(1);
    EXPECT_EQ(Find<PlayArea>(running()), shop) << "the back key does nothing here";

    // The second customer sits on chair 2: not the one the spotlight shows.
    ASSERT_GE(Until([&] { return Seated(shop, 1); }, 5.0f), 0);
    TapNode(shop->customers()[1]);
    EXPECT_FALSE(shop->serving());
    EXPECT_TRUE(isHintRunning);
    TapNode(shop->customers()[0]);
    EXPECT_TRUE(shop->serving());
    EXPECT_FALSE(isHintRunning);
    EXPECT_EQ(shop->getChildByTag(PlayArea::kHintTag), nullptr);
}

TEST_F(ShopTest, MenuButtonOpensTheExitPopup) {
    PlayArea* shop = Open(1, 0);
    Advance(0.5f);
    TapNode(shop->menuButton());
    Advance(0.3f);
    EXPECT_EQ(Find<ExitPopUp>(shop), nullptr) << "the button acts after 0.4 s";
    Advance(0.2f);
    EXPECT_NE(Find<ExitPopUp>(shop), nullptr);
}

// Keeps the methods the game calls on the phone host.
class RecordingHost : public eng::Host {
public:
    void callStaticVoidMethod(const std::string&, const std::string& method, const std::string&) override {
        calls.push_back(method);
    }
    int Count(const std::string& method) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), method));
    }
    std::vector<std::string> calls;
};

TEST_F(ShopTest, FinishedJobsPayOnceEachAndTheLastExitCompletesTheLevel) {
    RecordingHost host;
    eng::Host::set(&host);
    struct Unset {
        ~Unset() { eng::Host::set(nullptr); }
    } unset;
    Store()->setInt("GameCoin", 100);
    PlayArea* shop = Open(1, 0);  // two customers
    ASSERT_EQ(charServeCount, 2);
    ASSERT_GE(Until([&] { return Seated(shop, 1); }, 8.0f), 0);
    ASSERT_NE(CallToCounter(shop, 0), nullptr);
    const int putBefore = EffectsPlayed("coin put.mp3");

    FinishJob(shop, false);
    EXPECT_FALSE(TattooDone) << "the shop takes the finished job at once";
    EXPECT_EQ(EffectsPlayed("coin put.mp3"), putBefore + 1);
    eng::Label* label = shop->scorePanel()->coinLabel();
    // The coins land on the counter 1.7 s after the job came back; the label changes then, not before.
    Advance(1.2f);
    Shot("shop_coins_flying.png");
    Advance(0.4f);
    EXPECT_EQ(getCoin(), 100);
    EXPECT_EQ(label->getString(), "100");
    EXPECT_EQ(EffectsPlayed("coin add sound.mp3"), 1);
    Advance(0.15f);
    const int first = getCoin() - 100;
    EXPECT_GE(first, 8);
    EXPECT_LE(first, 11);
    EXPECT_EQ(DeductCoin, first);
    EXPECT_EQ(label->getString(), std::to_string(getCoin()));

    // The customer starts to leave 0.5 s later; from then on the next one can be called.
    EXPECT_TRUE(shop->serving());
    Advance(0.5f);
    EXPECT_FALSE(shop->serving());
    EXPECT_EQ(shop->stateOf(0), PlayArea::CustomerState::Leaving);
    TapNode(shop->customers()[1]);
    EXPECT_TRUE(shop->serving());
    // 1.2 s on, the first customer is out and the artist faces the room until the next one reaches her.
    Advance(1.2f);
    EXPECT_EQ(shop->stateOf(0), PlayArea::CustomerState::Gone);
    EXPECT_FLOAT_EQ(shop->customers()[0]->getPositionX(), 679);
    EXPECT_FLOAT_EQ(shop->customers()[0]->getPositionY(), 857);
    EXPECT_FALSE(shop->customers()[0]->isVisible()) << "out through the door";
    EXPECT_EQ(Showing(shop->artist()).rfind("AP_Artist_Front_Char", 0), 0u) << "the artist turns back";
    ASSERT_GE(Until([&] { return Find<TalkingPopup>(shop) != nullptr; }, 2.0f), 0);
    EXPECT_EQ(EffectsPlayed("coin put.mp3"), putBefore + 1) << "one finished job pays one customer";
    EXPECT_EQ(getCoin(), 100 + first);

    FinishJob(shop, true);
    Advance(1.75f);
    const int second = getCoin() - 100 - first;
    EXPECT_GE(second, 14);
    EXPECT_LE(second, 15);
    EXPECT_EQ(DeductCoin, first + second);
    // The level is complete when the last customer has walked out: two walks of 0.49 s from 2.2 s on.
    Advance(1.3f);
    Shot("shop_last_customer_leaving.png");
    EXPECT_EQ(shop->stateOf(1), PlayArea::CustomerState::Leaving);
    EXPECT_FALSE(getLevelUnlock(1, 2));
    EXPECT_EQ(DeductCoin, first + second);
    EXPECT_EQ(host.Count("showInterstitialAd"), 0);
    Advance(0.2f);
    EXPECT_TRUE(getLevelUnlock(1, 2));
    EXPECT_EQ(host.Count("showInterstitialAd"), 1) << "the full-screen ad comes with the level's end";
    EXPECT_EQ(DeductCoin, 0);
    Advance(0.2f);
    EXPECT_NE(Find<SubLevelScreen>(running()), nullptr);
    EXPECT_EQ(getCoin(), 100 + first + second) << "a completed level keeps its coins";
}

// The payment as the player sees it: coins fly from the customer at the counter to the coin counter of
// the score panel, and the counter shows the new balance when they arrive there, not before.
TEST_F(ShopTest, TheCoinsFlyToTheCounterAndTheBalanceChangesWhenTheyArrive) {
    PlayArea* shop = FirstJobDone(0);
    ASSERT_NE(shop, nullptr);
    eng::Label* label = shop->scorePanel()->coinLabel();
    eng::ParticleSystem* coins = nullptr;
    for (eng::Node* child : shop->getChildren())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(child)) coins = p;
    ASSERT_NE(coins, nullptr) << "no coins fly";
    coins->retain();
    struct Release {
        eng::Ref* r;
        ~Release() { r->release(); }
    } release{coins};

    // The path, in window points: from the counter where the customer stands to the score panel's coins.
    const eng::Vec2 from{569, Squashed(714)}, to{307, Squashed(994 + 130)};
    const eng::Vec2 path = to - from;
    // Where along the path (0 at the customer, 1 at the counter) the drawn coins lie, and how far from it.
    auto seen = [&](const char* name, float& along, float& off) {
        const screenpixels::Screenshot with = Shot(name);
        coins->setVisible(false);
        const screenpixels::Screenshot without = Shot("without.png");
        coins->setVisible(true);
        double sx = 0, sy = 0;
        int n = 0;
        for (int row = 0; row < 1024; ++row)
            for (int x = 0; x < 768; ++x) {
                const eng::Color4B a = with.pixel(x, row), b = without.pixel(x, row);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) {
                    sx += x;
                    sy += 1023 - row;
                    ++n;
                }
            }
        if (n < 50) return n;
        const eng::Vec2 mean{float(sx / n), float(sy / n)};
        along = (mean - from).dot(path) / path.dot(path);
        const eng::Vec2 d = mean - from;
        off = std::abs(d.x * path.y - d.y * path.x) / path.length();
        return n;
    };
    // Four moments of the flight: the drawn coins move on along the path, never beside it.
    float last = -1;
    for (int moment = 0; moment < 4; ++moment) {
        SCOPED_TRACE(moment);
        Advance(moment == 0 ? 0.9f : 0.25f);
        float along = -1, off = 1e9f;
        EXPECT_GT(seen(("coins-" + std::to_string(moment) + ".png").c_str(), along, off), 500) << "no coins drawn";
        EXPECT_LT(off, 30.0f) << "the coins are off the path";
        EXPECT_GT(along, last + 0.1f) << "the coins do not move on towards the counter";
        last = along;
        EXPECT_EQ(label->getString(), "100") << "the balance changed before the coins arrived";
    }
    EXPECT_GT(last, 0.6f);

    // Frame by frame to the arrival: the label changes as the coins reach the counter (the step after the
    // move comes in the next frame).
    const eng::Vec2 counter{307, 994 + 130};
    int frames = 0, waitingAtCounter = 0;
    while (label->getString() == "100" && frames++ < 120) {
        waitingAtCounter += coins->getPosition().distance(counter) < 0.5f;
        Frames(1);
    }
    EXPECT_LE(waitingAtCounter, 1) << "the coins arrived and the balance stayed";
    ASSERT_NE(label->getString(), "100") << "the balance never changed";
    EXPECT_LT(coins->getPosition().distance(counter), 0.5f) << "the balance changed before the coins arrived";
    EXPECT_GT(getCoin(), 100);
    EXPECT_EQ(label->getString(), std::to_string(getCoin()));
    EXPECT_TRUE(screenpixels::TextDrawn(Shot("coins-arrived.png"), label));
}

TEST_F(ShopTest, LeavingThroughTheExitPopupTakesTheLevelsCoinsBack) {
    PlayArea* shop = FirstJobDone(1);
    ASSERT_NE(shop, nullptr);
    Advance(3.0f);
    ASSERT_GT(getCoin(), 100);
    TapNode(shop->menuButton());
    Advance(1.2f);
    auto* popup = Find<ExitPopUp>(shop);
    ASSERT_NE(popup, nullptr);
    // The popup lives on the squeezed shop layer: its yes button is squeezed with it.
    Tap(482, Squashed(394));
    Advance(1.0f);
    EXPECT_NE(Find<SubLevelScreen>(running()), nullptr);
    EXPECT_EQ(getCoin(), 100);
    EXPECT_EQ(DeductCoin, 0);
    EXPECT_FALSE(getLevelUnlock(1, 2));
}

// --- the conversation ----------------------------------------------------------------------------

class TalkTest : public ShopTest {
protected:
    TalkingPopup* OpenTalk(int character, int season = 1) {
        WhichCharacter = character;
        WhichSeason = season;
        scene_ = eng::Scene::create();
        layer_ = eng::Layer::create();
        layer_->setScaleY(0.8f);
        scene_->addChild(layer_);
        Run(scene_);
        auto* talk = TalkingPopup::create();
        layer_->addChild(talk, 100);
        Frames(1);
        return talk;
    }
    bool NextShown(TalkingPopup* talk) { return talk->nextButton()->isVisible(); }
    // Taps Next as soon as it shows and returns the line of the step it leads to.
    std::string Advance1(TalkingPopup* talk) {
        if (Until([&] { return NextShown(talk); }, 4.0f) < 0) return "<no Next>";
        TapNode(talk->nextButton());
        Until([&] { return !NextShown(talk); }, 1.0f);
        Frames(1);
        return talk->line();
    }
    eng::Scene* scene_ = nullptr;
    eng::Layer* layer_ = nullptr;
};

TEST_F(TalkTest, OrderIsDrawnWithinTheBoundsOverManySeeds) {
    Run(eng::Scene::create());
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        eng::Random::seed(seed);
        const int season = 1 + static_cast<int>(seed % 5);  // 5: a season without categories of its own
        WhichSeason = season;
        WhichCharacter = 1 + static_cast<int>(seed % 6);
        SelectedCategory = -7;
        auto* talk = TalkingPopup::create();
        ASSERT_NE(talk, nullptr);
        SCOPED_TRACE(seed);
        EXPECT_GE(SelectedBodyPart, 1);
        EXPECT_LE(SelectedBodyPart, 17);
        const int colours[3] = {SelectedColor1, SelectedColor2, SelectedColor3};
        for (int c : colours) {
            EXPECT_GE(c, 1);
            EXPECT_LE(c, 8);
        }
        EXPECT_TRUE(colours[0] != colours[1] && colours[0] != colours[2] && colours[1] != colours[2]);
        const int bound[] = {0, 22, 44, 66, 87};
        if (season <= 4) {
            EXPECT_GE(SelectedCategory, 1);
            EXPECT_LE(SelectedCategory, bound[season]);
        } else {
            EXPECT_EQ(SelectedCategory, -7) << "no season of its own: the category is left as it was";
        }
    }
}

TEST_F(TalkTest, ColourWishIsFreeAboutOneTimeInEight) {
    TalkingPopup* talk = OpenTalk(2);
    int free = 0;
    constexpr int kDraws = 1000;
    for (int i = 0; i < kDraws; ++i) {
        talk->ColourWish();
        ASSERT_TRUE(ColorPreference == 1 || ColorPreference == 2);
        free += ColorPreference == 1;
        // The colour names show exactly when the colours are wished.
        ASSERT_EQ(talk->colourLabel(0)->isVisible(), ColorPreference == 2);
    }
    EXPECT_NEAR(static_cast<double>(free) / kDraws, 1.0 / 8, 0.03);
}

TEST_F(TalkTest, SevenStepsBySirOrMamWithNextOnlyAfterEachLine) {
    struct Case {
        int character;
        const char* greeting;
        const char* question;
    };
    const char* sirHi = "Hi sir. Welcome to the tattoo shop. How may I help you?";
    const char* mamHi = "Hi Mam. Welcome to the tattoo shop. How may I help you?";
    const char* sirAsk = "That's great, sir. On which body part you want to have a tattoo?";
    const char* mamAsk = "Sure, mam. On which body part you want to have a tattoo?";
    for (const Case k : {Case{1, sirHi, sirAsk}, Case{2, mamHi, mamAsk}, Case{3, mamHi, mamAsk},
                         Case{4, sirHi, sirAsk}, Case{5, sirHi, sirAsk}, Case{6, mamHi, mamAsk}}) {
        SCOPED_TRACE(k.character);
        TalkingPopup* talk = OpenTalk(k.character);
        EXPECT_TRUE(talk->customerPanel()->isVisible());
        EXPECT_FALSE(talk->artistPanel()->isVisible());
        EXPECT_FALSE(talk->bodyPartPicture()->isVisible());
        EXPECT_EQ(talk->dialogue()->getString(), "");
        // Step 0 starts after 1 s; a tap where Next will be does nothing while it is hidden.
        Advance(1.0f);
        EXPECT_EQ(talk->line(), "Excuse me.");
        TapNode(talk->nextButton());
        EXPECT_EQ(talk->step(), 0);
        const float shown = Until([&] { return NextShown(talk); }, 2.0f);
        EXPECT_NEAR(shown, 1.33f, 3 * kFrame);
        EXPECT_EQ(talk->dialogue()->getString(), "Excuse me.");

        // Two quick taps advance one step.
        TapNode(talk->nextButton());
        EXPECT_EQ(talk->step(), 1);
        Frames(5);
        TapNode(talk->nextButton());
        EXPECT_EQ(talk->step(), 1);
        Until([&] { return !NextShown(talk); }, 1.0f);
        Frames(1);
        EXPECT_EQ(talk->line(), k.greeting);
        EXPECT_TRUE(talk->artistPanel()->isVisible());
        EXPECT_FALSE(talk->customerPanel()->isVisible());

        EXPECT_EQ(Advance1(talk), "Yes. I want to have a tattoo.");
        EXPECT_EQ(Advance1(talk), k.question);
        EXPECT_EQ(Advance1(talk), CustomerBodyPart[SelectedBodyPart]);
        EXPECT_FALSE(talk->bodyPartPicture()->isVisible()) << "the body part shows once it is named";
        ASSERT_GE(Until([&] { return NextShown(talk); }, 3.0f), 0);
        EXPECT_TRUE(talk->bodyPartPicture()->isVisible());
        const std::string wish = Advance1(talk);
        EXPECT_EQ(wish, ColorPreference == 1 ? "There are no colour restrictions on my side."
                                             : "I want these colours in my tattoo.");
        EXPECT_EQ(talk->colourLabel(2)->isVisible(), ColorPreference == 2);
        EXPECT_EQ(Advance1(talk), "Sure. Please tell me, from which category you want to have a tattoo?");
        EXPECT_FALSE(talk->colourLabel(0)->isVisible());
        // After the last line the category board takes the conversation's place on the shop.
        EXPECT_EQ(Find<CategorySelectionView>(layer_), nullptr);
        Advance(3.1f);
        EXPECT_NE(Find<CategorySelectionView>(layer_), nullptr);
        EXPECT_EQ(Find<TalkingPopup>(layer_), nullptr);
        eng::Director::destroyInstance();
    }
}

// What the conversation shows is the order it drew, as the trace tells it: the body part's sentence and
// picture, and the names of the three wished colours, each from the tables of the game's content.
TEST_F(TalkTest, TheLinesPictureAndColourNamesAreThoseOfTheTracedOrder) {
    const char* const sentences[18] = {"",
                                       "I want to have a tattoo on my ankle.",
                                       "I want my arm tattooed.",
                                       "On my back.",
                                       "My biceps will be great.",
                                       "My Calf.",
                                       "I want to have a tattoo on my ear.",
                                       "I want my foot tattooed.",
                                       "On my forearm.",
                                       "My hand will be great.",
                                       "My knee.",
                                       "I want to have a tattoo on my leg.",
                                       "I want my neck tattooed.",
                                       "On my ribcage.",
                                       "My shoulder will be great.",
                                       "My stomach.",
                                       "I want to have a tattoo on my thigh.",
                                       "I want my wrist tattooed."};
    const char* const colourNames[9] = {"", "BLUE", "GREEN", "ORANGE", "YELLOW", "PURPLE", "RED", "GREY", "PINK"};
    std::vector<std::string> trace;
    eng::Trace::setSink([&](const std::string& line) { trace.push_back(line); });
    struct Unsink {
        ~Unsink() { eng::Trace::setSink(nullptr); }
    } unsink;

    std::set<int> bodies;
    for (const auto& [character, seed] : {std::pair{3, 11u}, std::pair{1, 29u}, std::pair{6, 4u}}) {
        SCOPED_TRACE("customer " + std::to_string(character) + ", seed " + std::to_string(seed));
        trace.clear();
        eng::Random::seed(seed);
        TalkingPopup* talk = OpenTalk(character);
        int body = 0, colours[3] = {0, 0, 0};
        for (const std::string& line : trace) {
            if (line.rfind("game order ", 0) == 0) {
                ASSERT_EQ(std::sscanf(line.c_str(), "game order body=%d category=%*d colours=%d,%d,%d", &body,
                                      &colours[0], &colours[1], &colours[2]),
                          4)
                    << line;
            }
        }
        ASSERT_GE(body, 1) << "no order traced";
        ASSERT_LE(body, 17);
        bodies.insert(body);

        Advance(1.0f);
        for (int step = 1; step <= 3; ++step) Advance1(talk);
        EXPECT_EQ(Advance1(talk), sentences[body]);
        ASSERT_GE(Until([&] { return NextShown(talk); }, 3.0f), 0);
        char picture[64];
        std::snprintf(picture, sizeof picture, "BodyPart4Girl0%d_%d.png", character, body - 1);
        EXPECT_EQ(Showing(talk->bodyPartPicture()), picture);
        // Drawn where it stands, seen without the dimmer that lies over it.
        auto* dimmer = const_cast<eng::Sprite*>(screenpixels::SpriteShowing(talk, "Complete_PopupBg.png"));
        ASSERT_NE(dimmer, nullptr);
        dimmer->setVisible(false);
        EXPECT_TRUE(screenpixels::PictureDrawn(Shot("talk-body.png"), picture, talk->bodyPartPicture(), {24, 0.5f}));
        dimmer->setVisible(true);

        // Step 5 with the colours wished.
        eng::Random::setSource([] { return 1u; });
        EXPECT_EQ(Advance1(talk), "I want these colours in my tattoo.");
        eng::Random::setSource({});
        ASSERT_EQ(ColorPreference, 2);
        Advance(2.0f);
        const screenpixels::Screenshot shot = Shot("talk-colours.png");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_GE(colours[i], 1);
            ASSERT_LE(colours[i], 8);
            EXPECT_EQ(talk->colourLabel(i)->getString(), colourNames[colours[i]]);
            EXPECT_TRUE(screenpixels::TextDrawn(shot, talk->colourLabel(i)));
        }
        eng::Director::destroyInstance();
    }
    EXPECT_GT(bodies.size(), 1u) << "the seeds drew one body part: choose others";
}

TEST_F(TalkTest, CustomerNamesTheNeckInPlainWords) {
    TalkingPopup* talk = OpenTalk(3);
    SelectedBodyPart = 12;  // the order's body part, named at step 4
    for (int step = 0; step < 4; ++step) Advance1(talk);
    ASSERT_EQ(talk->step(), 4);
    ASSERT_GE(Until([&] { return NextShown(talk); }, 3.0f), 0);
    EXPECT_EQ(talk->dialogue()->getString(), "I want my neck tattooed.");
}

TEST_F(TalkTest, LinesAreTypedEvenlyOverTheirTime) {
    TalkingPopup* talk = OpenTalk(4);
    Advance(1.0f);
    Frames(1);
    // "Excuse me." is 10 letters over 1.33 s, running 0.25 s ahead: two letters at once, all by 1.08 s.
    const size_t atStart = talk->dialogue()->getString().size();
    EXPECT_GE(atStart, 1u);
    EXPECT_LE(atStart, 3u);
    Advance(0.5f);
    const size_t half = talk->dialogue()->getString().size();
    EXPECT_GT(half, atStart);
    EXPECT_LT(half, 10u);
    Advance(0.6f);
    EXPECT_EQ(talk->dialogue()->getString(), "Excuse me.");
    EXPECT_FALSE(talk->nextButton()->isVisible()) << "Next waits for the whole line time";
}

// --- the category board -------------------------------------------------------------------------

class BoardTest : public ShopTest {
protected:
    CategorySelectionView* OpenBoard(int season, int day) {
        WhichSeason = season;
        WhichDay = day;
        WhichCharacter = 2;
        SelectedBodyPart = 3;
        auto* scene = eng::Scene::create();
        auto* layer = eng::Layer::create();
        layer->setScaleY(0.8f);
        scene->addChild(layer);
        Run(scene);
        auto* board = CategorySelectionView::create();
        layer->addChild(board, 100);
        Frames(1);
        return board;
    }
    static int OpenCount(CategorySelectionView* board) {
        int open = 0;
        for (int j = 1; j <= CategorySelectionView::kShown; ++j) open += board->category(j)->getOpacity() == 255;
        return open;
    }
};

TEST_F(BoardTest, DaysOpenTheSeasonsCategoriesForGood) {
    struct Case {
        int season, day, open;
    };
    for (const Case k : {Case{1, 1, 3}, Case{2, 5, 7}, Case{3, 12, 14}, Case{4, 13, 15}, Case{2, 20, 15}}) {
        SCOPED_TRACE(testing::Message() << "season " << k.season << " day " << k.day);
        CategorySelectionView* board = OpenBoard(k.season, k.day);
        EXPECT_EQ(OpenCount(board), k.open);
        for (int j = 1; j <= CategorySelectionView::kShown; ++j) {
            const int n = (k.season - 1) * 22 + j;
            EXPECT_EQ(Store()->getInt("CategoryUnlock" + std::to_string(n)), j <= k.open ? 1 : 0) << j;
            EXPECT_EQ(board->category(j)->getOpacity(), j <= k.open ? 255 : 150) << j;
        }
        eng::Director::destroyInstance();
    }
    // Day 5 of season 2 was played above: replaying its day 1 keeps categories 4-7 open.
    EXPECT_EQ(OpenCount(OpenBoard(2, 1)), 15) << "day 20 of season 2 opened all";
    Store()->setInt("CategoryUnlock" + std::to_string(22 + 9), 0);
    eng::Director::destroyInstance();
    EXPECT_EQ(OpenCount(OpenBoard(2, 1)), 14);
}

TEST_F(BoardTest, OpenCategoryTapChoosesItAndAsksForTheBookAfterAPause) {
    CategorySelectionView* board = OpenBoard(2, 1);
    SelectedCategory = 0;
    TapNode(board->category(5));  // locked on day 1
    Advance(0.6f);
    EXPECT_EQ(SelectedCategory, 0);
    EXPECT_EQ(EffectsPlayed("common tap.mp3"), 0);

    TapNode(board->category(2));
    EXPECT_EQ(SelectedCategory, 24) << "season 2's second category";
    eng::Scene* shop = running();
    Advance(0.4f);
    EXPECT_EQ(running(), shop);
    EXPECT_NE(Find<CategorySelectionView>(running()), nullptr);
    Advance(0.1f);
    // The board has gone and the category's design book is pushed over the shop floor.
    ASSERT_NE(running(), shop);
    EXPECT_NE(Find<TattooSelectionView>(running()), nullptr);
    EXPECT_EQ(Find<CategorySelectionView>(shop), nullptr);
}

TEST_F(BoardTest, TwoQuickTapsChooseTheLastCategoryAndPushOneBook) {
    CategorySelectionView* board = OpenBoard(1, 1);
    auto* director = eng::Director::getInstance();
    ASSERT_EQ(director->getSceneStackSize(), 1u);
    TapNode(board->category(2));
    Advance(0.2f);
    TapNode(board->category(3));
    EXPECT_EQ(SelectedCategory, 3) << "the last tap wins";
    Advance(1.0f);
    EXPECT_EQ(director->getSceneStackSize(), 2u) << "one book over the shop floor";
    EXPECT_NE(Find<TattooSelectionView>(running()), nullptr);
}

TEST_F(BoardTest, MenuLocksTheBoardForAMomentAndOpensTheExitPopup) {
    CategorySelectionView* board = OpenBoard(1, 13);
    SelectedCategory = 0;
    TapNode(board->menuButton());
    Advance(0.3f);
    TapNode(board->category(1));
    EXPECT_EQ(SelectedCategory, 0) << "taps during the 0.6 s after the menu are swallowed";
    Advance(0.2f);
    EXPECT_NE(Find<ExitPopUp>(board), nullptr);
}

}  // namespace
