// The title screen: backdrop, artist, animated title, play button and the privacy link.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class MainScreen : public eng::Layer {
public:
    static eng::Scene* createScene();
    static MainScreen* create();
    bool init() override;

    void Start_Vocal();
    void showMoreBtn();
    void Title_Idle_Effect();
    void EnabledKeyBack();
    void DisableKeyBack();
    void EnableTouch();
    void DisableTouch();

    // Null until playBtn_ has been filled, so a caller that may come early has to test the result.
    eng::Sprite* playButton() const { return playBtn_; }

private:
    using eng::Layer::onTouchBegan;
    // Takes the touch alone. Declaring it hides the inherited handlers of the same name, so the
    // using line above brings them back; without it a call with other parameters would not find
    // them.
    bool onTouchBegan(eng::Touch* touch);
    void PlayTitleVoice();

    eng::Sprite* title_ = nullptr;
    eng::Sprite* playBtn_ = nullptr;
    eng::Sprite* artist_ = nullptr;
    eng::Label* privacy_ = nullptr;
    eng::Sprite* jingle_ = nullptr;
    eng::EventListenerKeyboard* keys_ = nullptr;
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
