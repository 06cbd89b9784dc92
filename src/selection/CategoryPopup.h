// The season offer of the season screen: the locked season's categories drop in with a price of
// 500 coins; paying unlocks the season.
#pragma once

#include <array>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class CategoryPopup : public eng::Layer {
public:
    static constexpr int kPrice = 500;
    static constexpr int kShown = 15;

    static CategoryPopup* create();
    bool init() override;

    // Centre of board slot j (1-based) in the board layer; shared with the category board of a level.
    static eng::Vec2 Slot(int j);

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    void Close();
    void Buy();

    eng::Sprite* dimmer_ = nullptr;
    eng::Layer* board_ = nullptr;
    eng::Sprite* close_ = nullptr;
    eng::Sprite* coinPanel_ = nullptr;
    eng::Label* price_ = nullptr;
    std::array<eng::Sprite*, kShown> categories_{};
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
