/*
 * Runs two scenes side by side while one replaces the other. The transition is itself the entered
 * scene and passes lifecycle calls on: entering it starts the outgoing scene's exit and enters the
 * incoming one, and leaving it completes both. It holds a reference to each scene from a
 * successful init until destruction.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/scene/Director.h"

namespace eng {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    auto* transition = new (std::nothrow) TransitionScene();
    if (transition && transition->initWithDuration(duration, inScene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    // Written as a negated comparison so that a NaN duration is refused along with negative ones.
    if (!inScene || !(duration >= 0.f) || !Scene::init()) return false;
    Scene* outScene = Director::getInstance()->getRunningScene();
    if (inScene == outScene) return false;
    if (!outScene) {
        // With no scene running, an empty one stands in, so the other methods need no null check.
        outScene = Scene::create();
        if (!outScene) return false;
    }
    _duration = duration;
    // Retained only after the last failure exit, so a failed init leaves both pointers null for
    // the destructor.
    inScene->retain();
    outScene->retain();
    _inScene = inScene;
    _outScene = outScene;
    return true;
}

void TransitionScene::finish() {
    // Repeated calls must not ask the director for a second replacement.
    if (_finished) return;
    _finished = true;
    _inScene->setVisible(true);
    _outScene->setVisible(false);
    Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _cleanupOutScene = Director::getInstance()->isSendCleanupToScene();
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_cleanupOutScene) _outScene->cleanup();
}

void TransitionScene::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    Scene* first = _inSceneOnTop ? _outScene : _inScene;
    Scene* second = _inSceneOnTop ? _inScene : _outScene;
    first->visit(renderer, transform, flags);
    second->visit(renderer, transform, flags);
}

}  // namespace eng
