// "Are you sure you want to exit?" over a level: continue or close stay, yes leaves to the level screen.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class ExitPopUp : public eng::Layer {
public:
    static ExitPopUp* create();
    bool init() override;

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    bool Animating();
    void Stay(eng::Sprite* button);
    void Leave(eng::Sprite* button);

    eng::Layer* board_ = nullptr;
    eng::Sprite* continue_ = nullptr;
    eng::Sprite* yes_ = nullptr;
    eng::Sprite* close_ = nullptr;
    eng::EventListenerKeyboard* keys_ = nullptr;
};
