// The settings board over the level screen: music and sound switches, more apps, rate us.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class SettingsPopup : public eng::Layer {
public:
    static SettingsPopup* create();
    bool init() override;
    void Start_Vocal();

private:
    // One on/off switch: its panel, knob and state label, and which setting it drives.
    struct Switch {
        eng::Sprite* panel = nullptr;
        eng::Sprite* knob = nullptr;
        eng::Label* state = nullptr;
        const char* knobOn = "";
        const char* knobOff = "";
    };
    Switch MakeSwitch(eng::Vec2 at, const char* knobOn, const char* knobOff);
    void ShowSwitch(Switch& sw, bool on, const char* onText, const char* offText);
    void Toggle(Switch& sw, int& setting, bool musicVolume);
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    void Lock(float seconds);

    eng::Sprite* dimmer_ = nullptr;
    eng::Layer* board_ = nullptr;
    eng::Sprite* close_ = nullptr;
    eng::Sprite* moreApps_ = nullptr;
    eng::Sprite* rate_ = nullptr;
    Switch music_;
    Switch sound_;
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
