// The overlay most screens put on top of themselves: the coin total (which opens the coin shop)
// or, while drawing, the customer's hint panel with the draining bar and the colour wish.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace eng

class CommonClass : public eng::Layer {
public:
    static CommonClass* create();
    bool init() override;
    void update(float dt) override;

    void ShowScorePanel();
    void ShowHintPanel();

    // Read by tests and by the screens that poll the overlay.
    eng::Sprite* coinPanel() const { return coinPanel_; }
    eng::Label* coinLabel() const { return coinLabel_; }
    eng::ProgressTimer* hintBar() const { return hintBar_; }
    eng::Sprite* bubble() const { return bubble_; }

private:
    void CreateScorePanel();
    void CreateHintPanel();
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    void CloseBubble();

    float topOffset_ = 0;
    eng::Layer* scoreLayer_ = nullptr;
    eng::Sprite* coinPanel_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::Layer* hintLayer_ = nullptr;
    eng::ProgressTimer* hintBar_ = nullptr;
    eng::Sprite* face_ = nullptr;
    eng::Sprite* exclamation_ = nullptr;
    eng::Sprite* bubble_ = nullptr;
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
