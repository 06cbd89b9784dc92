/*
 * Builds a coin panel and a hint panel, both hidden, and lets the host screen reveal the one it
 * needs. That visibility then steers everything else: a touch goes to the hint panel when it is
 * shown and otherwise to the coin panel, and the bar drains only while the hint panel is visible.
 * The bubble has no state flag of its own; its scale tells whether it is closed (0), open (1) or
 * moving. While the bubble is up, the touch listener swallows touches, and each way of closing it
 * has to end that.
 */
#include "shop/CommonClass.h"

#include "app/Effects.h"
#include "app/GameState.h"
#include "engine/nodes/Label.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "menus/MenuKit.h"
#include "shop/PurchaseCoinPopup.h"

using namespace menus;

namespace {
const eng::Color4B kCoinBlue{16, 190, 252, 255};
constexpr float kDrainPerFrame = 0.1f;
const eng::Vec2 kThumbs[3] = {{330, 110}, {430, 110}, {530, 110}};

// The easing overshoots at both ends but lands exactly on the target, which matters because
// onTouchBegan compares the bubble's scale with exactly 0 and 1.
eng::FiniteTimeAction* Pop(float to) {
    return eng::EaseBackInOut::create(eng::ScaleTo::create(0.15f, to));
}
}  // namespace

CommonClass* CommonClass::create() {
    auto* layer = new CommonClass();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CommonClass::init() {
    if (!eng::Layer::init()) return false;
    // Must be set before the two panels are created, since both read it for their height.
    topOffset_ = isIphone5 ? 130.0f : 0.0f;
    CreateScorePanel();
    CreateHintPanel();
    AddIdleKeyListener(this);
    touch_ = AddTouchListener(this, false, [this](eng::Touch* t) { return onTouchBegan(t); });
    return true;
}

void CommonClass::CreateScorePanel() {
    scoreLayer_ = eng::Layer::create();
    scoreLayer_->setVisible(false);
    addChild(scoreLayer_, 1);
    coinPanel_ = createSprite(scoreLayer_, "CoinPanel.png", eng::Vec2{388, 979 + topOffset_}, 10);
    coinLabel_ = createLabel(coinPanel_, std::to_string(getCoin()), "BD_Cartoon_Shout.ttf", 115, 30, 30,
                             eng::Color3B{16, 190, 252}, 1);
    if (coinLabel_) coinLabel_->setTextColor(kCoinBlue);
    // Polling keeps the total right whoever changed it (payments, rewards, purchases).
    runAction(eng::RepeatForever::create(Seq(eng::DelayTime::create(0.1f), Call([this] {
                                                 if (coinLabel_) coinLabel_->setString(std::to_string(getCoin()));
                                             }))));
}

void CommonClass::CreateHintPanel() {
    hintLayer_ = eng::Layer::create();
    hintLayer_->setVisible(false);
    hintLayer_->setPosition(-30, topOffset_);
    addChild(hintLayer_, 2);
    createSprite(hintLayer_, "HintCharacterProgressBack.png", eng::Vec2{481, 974}, 1);
    // Without the bar's picture hintBar_ stays null, and update then returns without draining
    // anything.
    if (auto* barSprite = eng::Sprite::create("HintCharacterProgress.png")) {
        hintBar_ = eng::ProgressTimer::create(barSprite);
        hintBar_->setType(eng::ProgressTimer::Type::BAR);
        // Changing only in x, with the midpoint on the left edge, makes the bar shrink from right
        // to left.
        hintBar_->setBarChangeRate(eng::Vec2{1, 0});
        hintBar_->setMidpoint(eng::Vec2{0, 0.5f});
        hintBar_->setPercentage(100);
        hintBar_->setPosition(480, 976);
        hintLayer_->addChild(hintBar_, 1);
    }
    face_ = createSprite(hintLayer_, "HintCharacter" + std::to_string(WhichCharacter) + ".png", eng::Vec2{296, 977}, 1);
    face_->setScaleY(BtnScaleY);
    exclamation_ = createSprite(hintLayer_, "HintCharacterExclamation.png", eng::Vec2{294, 953}, 1);
    exclamation_->setAnchorPoint(eng::Vec2{0.4f, 1.0f});
    exclamation_->setScale(0);

    // A ColorPreference of 1 shows a plain text; any other value shows the wish with thumbnails of
    // the three selected colours.
    const bool anyColour = ColorPreference == 1;
    bubble_ = createSprite(hintLayer_, anyColour ? "HintCharacterPopup.png" : "HintCharacterPopup1.png",
                           eng::Vec2{301, 951}, 1);
    bubble_->setAnchorPoint(eng::Vec2{0.25f, 1.0f});
    bubble_->setScale(0);
    if (anyColour) {
        eng::Label* text = createLabel(bubble_, "There are no colour restrictions.", "BD_Cartoon_Shout.ttf", 20, -5, 25,
                                       eng::Color3B{16, 190, 252}, 1);
        if (text) {
            text->setAnchorPoint(eng::Vec2{0, 0.5f});
            text->setTextColor(kCoinBlue);
            text->setDimensions(250, 200);
        }
    } else {
        eng::Label* text =
            createLabelSystem(bubble_, "Show me your creativity with colours. But it should look classic.",
                              "BD_Cartoon_Shout.ttf", 30, 100, 20, eng::Color3B{0, 0, 0}, 1);
        if (text) {
            text->setAnchorPoint(eng::Vec2{0, 0.5f});
            text->setTextColor(eng::Color4B{0, 0, 0, 255});
            text->setDimensions(236, 117);
        }
        const int colours[3] = {SelectedColor1, SelectedColor2, SelectedColor3};
        for (int i = 0; i < 3; ++i) {
            eng::Sprite* thumb = createSprite(bubble_, "ColorThumb" + std::to_string(colours[i]) + ".png", kThumbs[i]);
            thumb->setScale(0.7f);
        }
    }
}

void CommonClass::ShowScorePanel() {
    scoreLayer_->setVisible(true);
}

void CommonClass::ShowHintPanel() {
    hintLayer_->setVisible(true);
    // One round takes 6.3 s: 5 s hidden, 0.15 s growing, 1 s shown and 0.15 s shrinking. Call this
    // once per overlay, as each call adds another endless loop to the same mark.
    exclamation_->runAction(eng::RepeatForever::create(
        Seq(eng::DelayTime::create(5.0f), Pop(1.0f), eng::DelayTime::create(1.0f), Pop(0.0f))));
    scheduleUpdate();
}

void CommonClass::update(float) {
    if (!hintLayer_->isVisible() || !hintBar_) return;
    // A fixed step per frame, so the bar lasts about a thousand frames at any frame rate. The running
    // total is clamped: summing 0.1 never lands exactly on zero.
    const float left = hintBar_->getPercentage() - kDrainPerFrame;
    hintBar_->setPercentage(left > 0.0001f ? left : 0.0f);
    if (hintBar_->getPercentage() <= 0.0f) {
        eng::Log::debug("CommonClass", "1 star Deduct");
        // Stopping here keeps the empty bar from logging again on every later frame.
        unscheduleUpdate();
    }
}

// Stopping the actions also cancels the timed close started in onTouchBegan, together with the
// step that ends swallowing, so this sequence has to end it itself.
void CommonClass::CloseBubble() {
    bubble_->stopAllActions();
    bubble_->runAction(Seq(Pop(0.0f), Call([this] { touch_->setSwallowTouches(false); })));
}

bool CommonClass::onTouchBegan(eng::Touch* touch) {
    if (hintLayer_->isVisible()) {
        // Only a fully closed bubble opens. During the 0.15 s of growing or shrinking neither
        // branch matches, so a quick second tap changes nothing.
        if (Hit(face_, touch) && bubble_->getScale() == 0.0f) {
            touch_->setSwallowTouches(true);
            // Hides the mark while the bubble opens; its loop keeps running and will pop it up
            // again.
            exclamation_->setScale(0);
            // The bubble closes by itself after 5 s unless a tap gets there first through
            // CloseBubble.
            bubble_->runAction(Seq(Pop(1.0f), eng::DelayTime::create(5.0f), Pop(0.0f),
                                   Call([this] { touch_->setSwallowTouches(false); })));
        } else if (bubble_->getScale() == 1.0f) {
            CloseBubble();
        }
        return true;
    }
    // isHintRunning is shared with the host screen: the coin shop stays shut while a spotlight
    // hint waits for its own tap.
    if (!isHintRunning && scoreLayer_->isVisible() && Hit(coinPanel_, touch)) {
        TapEffect(coinPanel_);
        TapSound();
        if (auto* shop = PurchaseCoinPopup::create()) addChild(shop, 100);
    }
    return true;
}
