// The season screen: a swipeable strip of four season cards; the middle card opens its
// level screen when unlocked, or the season offer when locked.
#pragma once

#include <array>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace eng {
class Sprite;
}
class CommonClass;
class ParticleSetup;

class MainLevelScreen : public eng::Layer {
public:
    static constexpr int kHintTag = 1212;
    static constexpr float kPage = 500.0f;

    static eng::Scene* createScene();
    static MainLevelScreen* create();
    bool init() override;
    void update(float dt) override;

    void UnlockLevel();
    void HintForSeason(eng::Vec2 point);

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    using eng::Layer::onTouchMoved;
    void onTouchMoved(eng::Touch* touch);
    using eng::Layer::onTouchEnded;
    void onTouchEnded(eng::Touch* touch);
    void ChooseSeason(int season);
    void LeaveToMainScreen();

    std::array<eng::Sprite*, 4> cards_{};
    std::array<eng::Sprite*, 4> locks_{};  // element 0 unused: season 1 has no lock
    eng::Layer* strip_ = nullptr;
    eng::Sprite* home_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    CommonClass* scorePanel_ = nullptr;
    eng::EventListenerKeyboard* keys_ = nullptr;
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
    float touchStartX_ = 0;
    float drift_ = 0;
    bool pageTurned_ = false;
};
