// The screen change every screen uses: an iris closes over the old screen and opens over the new one.
#pragma once

#include "engine/scene/TransitionScene.h"

class TransitionRoundFade : public eng::TransitionScene {
public:
    static constexpr int kIrisTag = static_cast<int>(0xFADEFADE);
    // The iris is this many times its picture size when fully open (it then covers the whole window).
    static constexpr float kOpenScale = 17.0f;

    // Null when the base transition cannot be made (for example without an incoming scene).
    static TransitionRoundFade* create(float duration, eng::Scene* scene);

    void onEnter() override;
    void onExit() override;

private:
    void irisClosed();
};
