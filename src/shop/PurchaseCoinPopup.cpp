/*
 * Builds the coin shop popup, pays the free-coin reward and keeps its cooldown clock running. A
 * tap on the card asks for a video, and update then polls until the reward item is unlocked.
 * PayReward clears the item, credits the coins and calls DisableVideoBtnThumb, which greys the
 * card and starts the clock. The cooldown's running flag and start time live in the key-value
 * store, so init can pick up a cooldown begun in an earlier popup. Actions on dimmer_ double as
 * the input lock: both touch handlers test Busy(dimmer_).
 */
#include "shop/PurchaseCoinPopup.h"

#include <cmath>

#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "app/demoClass.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/base/Clock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "menus/MenuKit.h"

using namespace menus;

namespace {
const char* const kRewardItem = "Item2";
const eng::Color3B kGrey{120, 120, 120};
const eng::Color3B kWhite{255, 255, 255};

eng::KeyValueStore* Store() {
    return eng::KeyValueStore::getInstance();
}

// Colours the node and its direct children only. For the card that includes the clock picture but
// not the digits, which are children of the clock.
void Tint(eng::Node* node, const eng::Color3B& colour) {
    node->setColor(colour);
    for (eng::Node* child : node->getChildren()) child->setColor(colour);
}
}  // namespace

PurchaseCoinPopup* PurchaseCoinPopup::create() {
    auto* layer = new PurchaseCoinPopup();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A layer whose init failed has not joined the autorelease pool, so it is deleted here and the
    // caller gets null.
    delete layer;
    return nullptr;
}

bool PurchaseCoinPopup::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    AddIdleKeyListener(this);
    ShieldKeysBelow(this);
    AddTouchListener(
        this, true, [this](eng::Touch* t) { return onTouchBegan(t); }, [this](eng::Touch* t) { onTouchEnded(t); });
    Create_PlayArea();
    Start_Vocal();
    // Must follow Create_PlayArea, because resuming the cooldown uses card_, clock_ and the two
    // labels.
    if (Store()->getBool(Key::isClockRunningShop)) DisableVideoBtnThumb();
    // selectedCard_ starts at 0, so polling is live from the first frame: a reward item already
    // unlocked when the shop opens is paid without another tap.
    scheduleUpdate();
    return true;
}

void PurchaseCoinPopup::Create_PlayArea() {
    const eng::Size win = WinSize();
    const float sx = ScaleX(), sy = ScaleY();
    dimmer_ = WindowPicture(this, "Complete_PopupBg.png");
    const bool portrait = win.height > win.width;
    close_ = createSprite(
        this, "Setting_close.png",
        eng::Vec2{655 * win.width / (portrait ? 768.0f : 1024.0f), 794 * win.height / (portrait ? 1024.0f : 768.0f)},
        100);

    createSprite(this, "purchase_popup_back.png", eng::Vec2{win.width / 2, 600});
    createSprite(this, "purchase_popup.png", eng::Vec2{win.width / 2, 600});
    // The window of the panel cuts the sliding card strip to its shape.
    auto* stencil = eng::Sprite::create("purchase_popup.png");
    if (stencil) stencil->setPosition(win.width / 2, 600);
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.2f);
    addChild(clip);
    createSprite(this, "Purchase_Coin_Bunch.png", eng::Vec2{win.width / 2, 345});
    strip_ = eng::Layer::create();
    // The strip starts 540 to the left, which puts the card at x = 254 - 540 = -286. Start_Vocal
    // slides the strip to 0 and so the card to 254.
    strip_->setPosition(-540, 0);
    clip->addChild(strip_);

    card_ = createSprite(strip_, "PurCoin_Popup1.png", eng::Vec2{254, 580});
    TextStyle amount;
    amount.size = 50;
    amount.box = eng::Size{120, 34};
    amount.shrink = true;
    Text(card_, std::to_string(kReward), eng::Vec2{128 * sx, 76 * sy}, amount);
    createSprite(card_, "Purchase_BestValue.png", eng::Vec2{115 * sx, 261 * sy});
    createSprite(card_, "Purchase_Watch.png", eng::Vec2{115 * sx, 23 * sy});
    const eng::Size cs = card_->getContentSize();
    clock_ = createSprite(card_, "Shop_clock.png", eng::Vec2{cs.width / 2, cs.height / 2}, 10);
    clock_->setVisible(false);
    TextStyle digits;
    digits.size = 26;
    minutesLabel_ = Text(clock_, countdown_.MinutesText(), eng::Vec2{30 * sx, 18 * sy}, digits);
    TextStyle colon;
    colon.size = 28;
    Text(clock_, ":", eng::Vec2{53 * sx, 18 * sy}, colon);
    secondsLabel_ = Text(clock_, countdown_.SecondsText(), eng::Vec2{76 * sx, 18 * sy}, digits);
}

void PurchaseCoinPopup::Start_Vocal() {
    // The delay changes nothing on screen but keeps the dimmer busy for 1.4 s. That outlasts the
    // popup's 0.5 s growth and the strip's slide, which ends at 0.5 + 0.7 = 1.2 s.
    dimmer_->runAction(eng::DelayTime::create(1.4f));
    setScale(0);
    runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.5f, 1.0f)));
    strip_->runAction(Seq(eng::DelayTime::create(0.5f), eng::MoveTo::create(0.7f, eng::Vec2{0, 0})));
}

void PurchaseCoinPopup::ShowClock() {
    if (minutesLabel_) minutesLabel_->setString(countdown_.MinutesText());
    if (secondsLabel_) secondsLabel_->setString(countdown_.SecondsText());
}

// The card must be greyed before TimerStart runs: when the saved cooldown turns out to be over,
// TimerStart calls EnableVideoBtnThumb, and that has to have the last word.
void PurchaseCoinPopup::DisableVideoBtnThumb() {
    clock_->setVisible(true);
    Tint(card_, kGrey);
    // Tint has just greyed the clock too, as a child of the card; it is set back to white to stand
    // out.
    clock_->setColor(kWhite);
    TimerStart();
}

void PurchaseCoinPopup::EnableVideoBtnThumb() {
    clock_->setVisible(false);
    Tint(card_, kWhite);
}

void PurchaseCoinPopup::TimerStart() {
    // Drops a timer that is still scheduled, so a repeated call cannot make the clock tick twice a
    // second.
    unschedule("Timer");
    auto* store = Store();
    if (store->getBool(Key::isClockRunningShop)) {
        const double elapsed = ShopCountdown::SecondsSince(
            eng::Clock::localNow(), store->getInt(Key::ShopGlobalTimerSavedMonth),
            store->getInt(Key::ShopGlobalTimerSavedMonthOfTheDay), store->getInt(Key::ShopGlobalTimerSavedHour),
            store->getInt(Key::ShopGlobalTimerSavedMin), store->getInt(Key::ShopGlobalTimerSavedSec));
        // False means the cooldown ran out while nobody was counting, for example 200 s after a
        // start with 180 s to wait. The flag is cleared and no timer is scheduled.
        if (!countdown_.Resume(elapsed)) {
            EnableVideoBtnThumb();
            store->setBool(Key::isClockRunningShop, false);
            store->flush();
            clock_->setVisible(false);
            return;
        }
        clock_->setVisible(true);
        // Takes a tick at once, which also replaces the 03:00 the labels were built with by the
        // resumed time.
        Timer();
    } else {
        // With the flag off this is a new cooldown: the flag and the start time are both stored,
        // since a later resume needs the two together.
        store->setBool(Key::isClockRunningShop, true);
        store->flush();
        countdown_.Start();
        ShowClock();
        SaveTimer();
        clock_->setVisible(true);
    }
    schedule([this](float) { Timer(); }, 1.0f, eng::REPEAT_FOREVER, 1.0f, "Timer");
}

void PurchaseCoinPopup::SaveTimer() {
    const std::tm now = eng::Clock::localNow();
    auto* store = Store();
    // No year is stored; ShopCountdown::SecondsSince works it out from the current date.
    store->setInt(Key::ShopGlobalTimerSavedMonth, now.tm_mon);
    store->flush();
    store->setInt(Key::ShopGlobalTimerSavedMonthOfTheDay, now.tm_mday);
    store->flush();
    store->setInt(Key::ShopGlobalTimerSavedHour, now.tm_hour);
    store->flush();
    store->setInt(Key::ShopGlobalTimerSavedMin, now.tm_min);
    store->flush();
    store->setInt(Key::ShopGlobalTimerSavedSec, now.tm_sec);
    store->flush();
}

void PurchaseCoinPopup::Timer() {
    // 00:00 still counts as Counting for one tick, so the card is freed one second after the clock
    // first shows zero.
    if (countdown_.Step() == ShopCountdown::Tick::Counting) {
        ShowClock();
        return;
    }
    ShowClock();
    unschedule("Timer");
    Store()->setBool(Key::isClockRunningShop, false);
    Store()->flush();
    clock_->setVisible(false);
    EnableVideoBtnThumb();
}

void PurchaseCoinPopup::update(float) {
    if (selectedCard_ != 0 || !demoClass::isItemUnlock(kRewardItem)) return;
    PayReward();
}

void PurchaseCoinPopup::PayReward() {
    // Cleared before anything is paid, so the same unlock cannot be paid a second time.
    Store()->setBool(kRewardItem, false);
    Store()->flush();
    const eng::Size win = WinSize();
    if (auto* flight = eng::ParticleSystem::create("StoreMoveParticle.plist")) {
        // The card's position is in the sliding strip's space, so it goes through world space into
        // this layer's, where the particles are added.
        flight->setPosition(convertToNodeSpace(strip_->convertToWorldSpace(card_->getPosition())));
        flight->setRotation(20);
        addChild(flight, 50);
        // The coins are credited when the burst reaches the top right corner after half a second;
        // without the particle file they are credited at once below.
        flight->runAction(Seq(eng::MoveTo::create(0.5f, eng::Vec2{win.width, win.height - 30}), Call([this, flight] {
                                  flight->stopSystem();
                                  GameEvent("free-coins", {{"coins", std::to_string(kReward)}});
                                  INCCoin(kReward);
                                  selectedCard_ = -1;
                              }),
                              eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
    } else {
        GameEvent("free-coins", {{"coins", std::to_string(kReward)}});
        INCCoin(kReward);
        selectedCard_ = -1;
    }
    unscheduleUpdate();
    DisableVideoBtnThumb();
}

bool PurchaseCoinPopup::onTouchBegan(eng::Touch* touch) {
    touchInCards_ = false;
    if (Busy(dimmer_)) return true;
    if (Hit(close_, touch)) {
        TapSound();
        TapEffect(close_);
        // This lasts 1 s, longer than the 0.4 + 0.3 s until the popup removes itself, so further
        // taps are ignored while it closes.
        dimmer_->runAction(Seq(eng::DelayTime::create(0.5f), eng::FadeTo::create(0.5f, 0)));
        runAction(Seq(eng::DelayTime::create(0.4f), eng::EaseBackIn::create(eng::ScaleTo::create(0.3f, 0.0f)),
                      eng::RemoveSelf::create()));
        return true;
    }
    const float sx = ScaleX(), sy = ScaleY();
    const eng::Rect cards{eng::Vec2{105 * sx, 452 * sy}, eng::Size{537, 261}};
    touchStart_ = convertToNodeSpace(touch->getLocation());
    touchInCards_ = cards.containsPoint(touchStart_);
    return true;
}

void PurchaseCoinPopup::onTouchEnded(eng::Touch* touch) {
    if (!touchInCards_ || Busy(dimmer_)) return;
    touchInCards_ = false;
    const eng::Vec2 end = convertToNodeSpace(touch->getLocation());
    // A sideways move of 20 or more is a drag, not a tap: from x = 300 to 319 counts, to 320 does
    // not.
    if (std::fabs(end.x - touchStart_.x) >= 20) return;
    // The card's box is in the strip's space, unlike touchStart_ and end, so the touch is
    // converted again.
    if (!card_->getBoundingBox().containsPoint(strip_->convertToNodeSpace(touch->getLocation()))) return;
    // A visible clock means the cooldown is running, and no video is offered until it ends.
    if (clock_->isVisible()) return;
    dimmer_->runAction(eng::DelayTime::create(0.5f));
    TapSound();
    TapEffect(card_);
    selectedCard_ = 0;
    // Watch for the reward again: the watch stops after each payment.
    scheduleUpdate();
    demoClass::showVideoAd(kRewardItem);
}
