// The scene change that fades through a colour (black by default), animated with the engine's own actions.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace eng {

// Darkens the outgoing scene to black over the first half, then shows the incoming one through the black.
// The black is a full-window colour layer whose opacity the transition animates.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* inScene, const Color3B& color);
    void onEnter() override;
    void onExit() override;
    // The full-window curtain between the scenes (its opacity is the darkness); null before the start.
    Node* getCurtain() const { return _curtain; }

private:
    Color3B _color;
    Node* _curtain = nullptr;
};

}  // namespace eng
