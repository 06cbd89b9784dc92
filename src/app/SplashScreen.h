// The first screen: the splash picture for one second, then the main screen.
#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

class SplashScreen : public eng::Layer {
public:
    // A scene holding one SplashScreen (no layer at all if the layer cannot be made).
    static eng::Scene* createScene();
    ENG_CREATE_FUNC(SplashScreen)

    bool init() override;
    // The hand-over to the main screen.
    void RunMyScene(float dt);

private:
    eng::Sprite* splash_ = nullptr;
};
