/*
 * Runs the rating popup from its slide-in to its own removal. init builds the dimmer and the
 * board, queues the entrances and sends touches to onTouchBegan, which claims them all so that
 * nothing below reacts. A running action on the dimmer serves as the touch lock. The rate and
 * close buttons both end in SlideOut, which takes the popup off its parent, so timers that use the
 * popup have to fire before that.
 */
#include "menus/RateUsPopup.h"

#include "app/AppConfig.h"
#include "app/Effects.h"
#include "app/VuSoundAction.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UrlOpener.h"
#include "menus/MenuKit.h"

using namespace menus;

namespace {
// Star centres on the board, left to right, in an arc whose top is the third star at y = 674. Star
// n uses entry n - 1.
constexpr eng::Vec2 kStars[5] = {{339, 642}, {391, 663}, {456, 674}, {522, 663}, {574, 643}};

// Pops a node in: jump to the given scale, then settle through 0.9 and 1.1 to 1.
void PopIn(eng::Node* node, float delay, float from) {
    // A text is null when its font label could not be made. Otherwise the node ends at scale 1
    // after the delay plus 3 x 0.27 = 0.81 seconds: the rate button, delayed by 1.7, settles at
    // about 2.5.
    if (!node) return;
    node->setScale(0);
    node->runAction(Seq(eng::DelayTime::create(delay), eng::ScaleTo::create(0.0f, from),
                        eng::ScaleTo::create(0.27f, 0.9f), eng::ScaleTo::create(0.27f, 1.1f),
                        eng::ScaleTo::create(0.27f, 1.0f)));
}
}  // namespace

RateUsPopup* RateUsPopup::create() {
    auto* layer = new RateUsPopup();
    // Only a layer whose init succeeded goes to the autorelease pool; a failed one is deleted here
    // and the caller gets null. The caller must add the popup to a parent soon, or the pool frees
    // it.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool RateUsPopup::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    AddIdleKeyListener(this);
    ShieldKeysBelow(this);
    touch_ = AddTouchListener(this, true, [this](eng::Touch* t) { return onTouchBegan(t); });

    const eng::Size win = WinSize();
    dimmer_ = WindowPicture(this, "Complete_PopupBg.png");
    dimmer_->setOpacity(200);
    board_ = eng::Layer::create();
    board_->setPosition(0, 800);
    addChild(board_, 1);
    // The resting scale is read first so that the squash ends exactly where it began. The board
    // arrives after 0.1 + 0.4 + 0.4 = 0.9 seconds and squashes from 1.9 on.
    const eng::Vec2 s{board_->getScaleX(), board_->getScaleY()};
    board_->runAction(Seq(eng::DelayTime::create(0.1f), eng::MoveTo::create(0.4f, eng::Vec2{0, -100}),
                          eng::MoveTo::create(0.4f, eng::Vec2{0, 0}), eng::DelayTime::create(1.0f),
                          eng::ScaleTo::create(0.2f, s.x + 0.1f, s.y - 0.1f),
                          eng::ScaleTo::create(0.2f, s.x - 0.1f, s.y + 0.1f), eng::ScaleTo::create(0.2f, s.x, s.y)));
    runAction(Seq(eng::DelayTime::create(0.4f), VuSoundAction::create("level popup up in.mp3", 0.52f, 0)));

    createSprite(board_, "RateUs_Panel1.png", eng::Vec2{383, 659});
    for (int n = 1; n <= 5; ++n) {
        eng::Sprite* star = createSprite(board_, "RateUs_Star" + std::to_string(n) + ".png", kStars[n - 1]);
        star->setScale(0);
        PopupItemEffect(star, 0.6f * n, 0.3f, true);
    }
    rate_ = createSprite(board_, "RateUs_Btn2.png", eng::Vec2{win.width / 2, 408});
    rate_->setScale(0);
    close_ = createSprite(board_, "Setting_close.png", eng::Vec2{658, 890});

    TextStyle plea;
    plea.size = 15;
    plea.box = eng::Size{300, 0};
    plea.colour = eng::Color4B{30, 101, 128, 255};
    plea.outline = 2;
    eng::Label* first =
        Text(board_, "5 Star rating will encourage us to provide more awesome content !", Scaled(461, 762), plea);
    TextStyle question;
    question.size = 27;
    question.box = eng::Size{250, 200};
    question.outline = 1;
    question.outlineColour = eng::Color4B{0, 0, 0, 150};
    question.middle = false;
    eng::Label* second = Text(board_, "Do you like this game ?", Scaled(476, 488), question);
    PopIn(first, 1.0f, 1.5f);
    PopIn(second, 1.2f, 1.5f);
    PopIn(rate_, 1.7f, 2.0f);
    return true;
}

void RateUsPopup::SlideOut() {
    // Removal comes 0.3 + 1.0 = 1.3 seconds after the call.
    board_->runAction(Seq(eng::DelayTime::create(0.3f),
                          eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2{0, 800})), Call([this] {
                              touch_->setSwallowTouches(false);
                              removeFromParent();
                          }),
                          eng::DelayTime::create(0.5f)));
}

bool RateUsPopup::onTouchBegan(eng::Touch* touch) {
    if (Busy(dimmer_)) return true;
    if (Hit(rate_, touch)) {
        TapSound();
        // The 3-second lock outlasts the 0.4 + 1.3 = 1.7 seconds until the popup is removed, so a
        // second tap cannot open the store page twice.
        dimmer_->runAction(eng::DelayTime::create(3.0f));
        TapEffect(rate_);
        scheduleOnce(
            [this](float) {
                // This timer runs on the popup, so its 0.5 seconds must stay below SlideOut's 1.3,
                // or the popup would be gone before the page opens. The exit sound's timer is
                // bound in the same way.
                scheduleOnce([](float) { eng::UrlOpener::openURL(AppConfig::get().appPageUrl); }, 0.5f, "OpenStore");
                SlideOut();
                scheduleOnce([this](float) { runAction(VuSoundAction::create("object exit.mp3", 0.52f, 0)); }, 0.5f,
                             "ExitSound");
            },
            0.4f, "Rate");
    } else if (Hit(close_, touch)) {
        TapSound();
        touch_->setEnabled(false);
        scheduleOnce([this](float) { touch_->setEnabled(true); }, 1.5f, "EnableTouch");
        TapEffect(close_);
        SlideOut();
    }
    return true;
}
