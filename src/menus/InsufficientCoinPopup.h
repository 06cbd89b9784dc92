// "You do not have enough coin": close, or go to the coin shop.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class InsufficientCoinPopup : public eng::Layer {
public:
    static InsufficientCoinPopup* create();
    bool init() override;

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);

    eng::Layer* board_ = nullptr;
    eng::Sprite* store_ = nullptr;
    eng::Sprite* close_ = nullptr;
};
