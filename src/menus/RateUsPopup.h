// "Do you like this game?": five stars and a rate button that opens the app's store page.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class RateUsPopup : public eng::Layer {
public:
    static RateUsPopup* create();
    bool init() override;

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    void SlideOut();

    eng::Sprite* dimmer_ = nullptr;
    eng::Layer* board_ = nullptr;
    eng::Sprite* rate_ = nullptr;
    eng::Sprite* close_ = nullptr;
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
