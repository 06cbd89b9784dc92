/*
 * Tells the player that coins are lacking and offers two ways out, both ending with the layer
 * removing itself. Closing resumes the screen below and slides the popup away; the store button
 * puts the coin shop into the same parent and leaves the screen below as it is.
 */
#include "menus/InsufficientCoinPopup.h"

#include "app/Effects.h"
#include "engine/nodes/Sprite.h"
#include "menus/MenuKit.h"
#include "shop/PurchaseCoinPopup.h"

using namespace menus;

InsufficientCoinPopup* InsufficientCoinPopup::create() {
    auto* layer = new InsufficientCoinPopup();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool InsufficientCoinPopup::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    AddIdleKeyListener(this);
    ShieldKeysBelow(this);
    AddTouchListener(this, true, [this](eng::Touch* t) { return onTouchBegan(t); });

    const float sx = ScaleX(), sy = ScaleY();
    board_ = DropInBoard(this, 0.5f);

    WindowPicture(board_, "Complete_PopupBg.png");
    createSprite(board_, "IC_Popup.png", Scaled(384, 521))->setScale(sx, sy);
    store_ = createSprite(board_, "IC_Store_Btn.png", Scaled(382, 385));
    store_->setScale(sx, sy);
    TextStyle style;
    style.box = eng::Size{450, 200};
    style.outline = 1;
    style.outlineColour = eng::Color4B{78, 219, 236, 255};
    style.middle = false;  // the notice reads from the top of its box, clear of the store button
    Text(board_, "YOU DO NOT HAVE ENOUGH COIN TO COMPLETE THIS PURCHASE", Scaled(379, 426), style);
    close_ = createSprite(board_, "Setting_close.png", Scaled(587, 590));
    close_->setScale(1.0f);
    return true;
}

// Each way out runs its sequence on the layer, so the Busy(this) tests lock both buttons once
// either has been taken.
bool InsufficientCoinPopup::onTouchBegan(eng::Touch* touch) {
    if (Hit(close_, touch) && !Busy(this)) {
        // Fires at 1.5 s, before the layer's own sequence removes it and this button at 0.4 + 1.5
        // = 1.9 s.
        close_->runAction(Seq(eng::DelayTime::create(1.5f), Call([this] { ResumeScreenBelow(this); })));
        TapSound();
        close_->runAction(PressPulse());
        runAction(Seq(eng::DelayTime::create(0.4f),
                      eng::EaseBackInOut::create(eng::MoveTo::create(1.5f, eng::Vec2{0, 1500})),
                      eng::RemoveSelf::create()));
        // The exit sound is due 0.6 s after the tap, during the slide-out.
        scheduleOnce([](float) { PlayEffect("object exit.mp3"); }, 0.6f, "ExitSound");
    } else if (Hit(store_, touch) && !Busy(store_) && !Busy(this)) {
        TapSound();
        TapEffect(store_);
        // The shop has to be added before RemoveSelf, while getParent() still gives the screen. If
        // no shop could be made, the popup goes all the same.
        runAction(Seq(eng::DelayTime::create(0.5f), Call([this] {
                          if (auto* shop = PurchaseCoinPopup::create()) getParent()->addChild(shop, 100);
                      }),
                      eng::RemoveSelf::create()));
    }
    return true;
}
