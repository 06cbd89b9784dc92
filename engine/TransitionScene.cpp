/*
 * Runs a scene change as a scene of its own, which holds a reference to the incoming and outgoing
 * scenes, passes lifecycle calls on to them and draws both. The fade adds a curtain child whose
 * action sequence swaps the two scenes while the curtain is opaque, then calls finish(), which
 * hands the incoming scene to the director. The overrides call their base first, so the scenes
 * have been told before the curtain is touched.
 */
#include "engine/TransitionScene.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"

namespace eng {
namespace {
TransitionFade::CurtainFactory& curtainFactory() {
    static TransitionFade::CurtainFactory factory;
    return factory;
}
constexpr int kCurtainZ = 2;
}  // namespace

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

// The negated comparison also turns away a NaN duration. With no running scene an empty one stands
// in, so _outScene is never null after success. The pointers are set last, so after a failed init
// the destructor has nothing to release.
bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !(duration >= 0.f) || !Scene::init()) return false;
    Scene* outScene = Director::getInstance()->getRunningScene();
    if (inScene == outScene) return false;
    if (!outScene) {
        outScene = Scene::create();
        if (!outScene) return false;
    }
    _duration = duration;
    inScene->retain();
    outScene->retain();
    _inScene = inScene;
    _outScene = outScene;
    return true;
}

void TransitionScene::finish() {
    // Without this guard a second call would ask the director to replace the scene again.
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
    // The incoming scene gets no onExit here: it was entered in onEnter() and stays on after the
    // transition leaves.
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_cleanupOutScene) _outScene->cleanup();
}

void TransitionScene::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    // Neither scene is added as a child, so both are visited by hand; the second covers the first.
    Scene* first = _inSceneOnTop ? _outScene : _inScene;
    Scene* second = _inSceneOnTop ? _inScene : _outScene;
    first->visit(renderer, transform, flags);
    second->visit(renderer, transform, flags);
}

void TransitionFade::setCurtainFactory(CurtainFactory factory) { curtainFactory() = std::move(factory); }

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    auto* transition = new (std::nothrow) TransitionFade();
    if (transition && transition->initWithDuration(duration, inScene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* inScene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, inScene)) return false;
    _color = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // Hidden until the swap, or it would be drawn over the outgoing scene from the start.
    _inScene->setVisible(false);
    const Size size = Director::getInstance()->getWinSize();
    Node* curtain = curtainFactory() ? curtainFactory()(_color, size) : nullptr;
    if (!curtain) {
        curtain = Node::create();
        curtain->setContentSize(size);
    }
    curtain->setColor(_color);
    curtain->setOpacity(0);
    addChild(curtain, kCurtainZ);
    _curtain = curtain;
    // A duration of 1 gives 0.5 to darken, the swap, 0.5 to clear, then finish().
    const float half = _duration / 2.f;
    curtain->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                        FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    if (_curtain) {
        removeChild(_curtain, true);
        _curtain = nullptr;
    }
}

}  // namespace eng
