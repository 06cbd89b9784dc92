// The coin shop: a free-coin card paid by a rewarded video, then a three-minute cooldown whose
// start is kept in the save so that it survives closing the shop and restarting the game.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "shop/ShopCountdown.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class PurchaseCoinPopup : public eng::Layer {
public:
    static constexpr int kReward = 100;

    static PurchaseCoinPopup* create();
    bool init() override;
    void update(float dt) override;

    void Create_PlayArea();
    void Start_Vocal();
    void TimerStart();
    void SaveTimer();
    void Timer();
    void EnableVideoBtnThumb();
    void DisableVideoBtnThumb();

    const ShopCountdown& countdown() const { return countdown_; }

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    using eng::Layer::onTouchEnded;
    void onTouchEnded(eng::Touch* touch);
    void ShowClock();
    void PayReward();

    eng::Sprite* dimmer_ = nullptr;
    eng::Sprite* close_ = nullptr;
    eng::Layer* strip_ = nullptr;
    eng::Sprite* card_ = nullptr;
    eng::Sprite* clock_ = nullptr;
    eng::Label* minutesLabel_ = nullptr;
    eng::Label* secondsLabel_ = nullptr;
    int selectedCard_ = 0;
    ShopCountdown countdown_;
    eng::Vec2 touchStart_{};
    bool touchInCards_ = false;
};
