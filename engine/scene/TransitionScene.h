// Scene changes that animate: the base that game code derives from (the fade through black is an action-made one).
#pragma once

#include "engine/scene/Scene.h"

namespace eng {

// Carries the incoming scene while it takes over from the outgoing one. While it runs, touches reach neither
// scene. Derived classes do their animation in `onEnter` (after calling the base) and call `finish()` at the
// end, which makes the incoming scene the running one at the next step.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* inScene);
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }

    void finish();
    void hideOutShowIn();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Draws the outgoing scene, then the incoming one (the other way round with `setInSceneOnTop(false)`),
    // then the transition's own children.
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;
    void setInSceneOnTop(bool onTop) { _inSceneOnTop = onTop; }

protected:
    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.f;
    bool _inSceneOnTop = true;
    bool _finished = false;
    // Whether the outgoing scene is cleaned up at the end: yes when replaced, no when pushed over.
    bool _cleanupOutScene = true;
};

}  // namespace eng
