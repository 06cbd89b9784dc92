#pragma once
// What the program shows when it is built without the game: a few tiles to try the input, sound, save,
// URL and screenshot paths with. A tap on a tile plays a sound and counts it in the save; dragging moves
// the big tile; pinching scales it; the back key ends the program.

#include "engine/scene/Layer.h"

#include <map>

namespace eng {
class Scene;
class Sprite;
class Texture2D;
} // namespace eng

class DemoLayer : public eng::Layer {
public:
    ENG_CREATE_FUNC(DemoLayer)
    static eng::Scene* createScene();

    bool init() override;
    ~DemoLayer() override;

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onKeyPressed(eng::KeyCode key, eng::Event* event) override;

private:
    eng::Sprite* tile(const eng::Color3B& colour, float x, float y, float size);

    eng::Texture2D* white_ = nullptr;
    eng::Sprite* big_ = nullptr;
    eng::Sprite* sound_ = nullptr;
    eng::Sprite* link_ = nullptr;
    std::map<int, eng::Vec2> fingers_;
    float pinchStart_ = 0, scaleStart_ = 1;
};
