// The category board of a running level: the running season's categories, opened day by day and kept
// open; a tap on an open one chooses it for the customer and opens its design book.
#pragma once

#include <array>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class CategorySelectionView : public eng::Layer {
public:
    static constexpr int kShown = 15;
    static constexpr int kPerSeason = 22;

    static CategorySelectionView* create();
    bool init() override;

    // The number of category j (1-based) of a season, as stored in SelectedCategory and its unlock key.
    static int CategoryNumber(int season, int j) { return (season - 1) * kPerSeason + j; }

    // For tests and the player bot.
    eng::Sprite* category(int j) const { return categories_[j - 1]; }
    eng::Sprite* menuButton() const { return menu_; }
    eng::Layer* board() const { return board_; }

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    void Choose(int j);
    void OpenDesignBook();

    eng::Sprite* menu_ = nullptr;
    eng::Sprite* background_ = nullptr;  // its running action is the touch lock
    eng::Layer* board_ = nullptr;
    std::array<eng::Sprite*, kShown> categories_{};
};
