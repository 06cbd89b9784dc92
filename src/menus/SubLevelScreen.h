// The level screen of the running season: twenty days on two pages, settings and coin shop,
// and the place where an abandoned level's provisional coins are taken back.
#pragma once

#include <array>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace eng {
class Label;
class ParticleSystem;
class Sprite;
}  // namespace eng
class CommonClass;
class ParticleSetup;

class SubLevelScreen : public eng::Layer {
public:
    static constexpr int kLevels = 20;

    static eng::Scene* createScene();
    static SubLevelScreen* create();
    bool init() override;

    void NextPrev();

    // Level 1-20's button, and the glow of the newest unlocked level.
    eng::Sprite* levelButton(int level) const { return levels_[level - 1]; }
    eng::ParticleSystem* glow() const { return glow_; }

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    void LevelChosen(int index);
    void LeaveToSeasons();
    void TurnPage(int delta);

    std::array<eng::Sprite*, kLevels> levels_{};
    std::array<eng::Vec2, kLevels> positions_{};
    eng::Layer* pages_ = nullptr;
    eng::Sprite* back_ = nullptr;
    eng::Sprite* settings_ = nullptr;
    eng::Sprite* shop_ = nullptr;
    eng::Sprite* next_ = nullptr;
    eng::Sprite* prev_ = nullptr;
    eng::Sprite* dot1_ = nullptr;
    eng::Sprite* dot2_ = nullptr;
    eng::Sprite* background_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    CommonClass* scorePanel_ = nullptr;
    eng::ParticleSystem* glow_ = nullptr;
    eng::EventListenerKeyboard* keys_ = nullptr;
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
