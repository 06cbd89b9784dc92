// A transparent layer with a tapping hand that shows the player where to touch next on the drawing screen.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/base/Types.h"

class HintAnimation : public eng::Layer {
public:
    // Null when the layer or one of its pictures cannot be created.
    static HintAnimation* create();

    bool init() override;

    // Starts tapping at a point of this layer, turned by rotation degrees, after delay seconds.
    void ShowTapHintHand(const eng::Vec2& position, float rotation, float delay);
    // Stops every indicator and moves it out of sight; harmless when nothing is shown.
    void HideHint();

    eng::Sprite* getHand() const { return _hand; }
    eng::Sprite* getCircle() const { return _circle; }
    eng::Sprite* getTapHand() const { return _tapHand; }
    eng::Sprite* getArrow() const { return _arrow; }

private:
    eng::Sprite* _hand = nullptr;
    eng::Sprite* _circle = nullptr;
    eng::Sprite* _tapHand = nullptr;
    eng::Sprite* _arrow = nullptr;
    float _scale = 1.0f;
};
