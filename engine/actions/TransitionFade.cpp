/*
 * Runs a scene change as one action sequence on a colour layer: it fades in over the first half,
 * the scenes are swapped at full opacity, then it fades out and the transition finishes. onEnter
 * builds the layer and starts the sequence, and onExit takes the layer away again.
 */
#include "engine/actions/TransitionFade.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"

namespace eng {
namespace {
constexpr int kCurtainZ = 2;
}  // namespace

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
    // Hidden until the swap, or it would show through the still transparent curtain.
    _inScene->setVisible(false);
    const Size size = Director::getInstance()->getWinSize();
    LayerColor* curtain = LayerColor::create(Color4B(_color, 255), size.width, size.height);
    if (!curtain) {
        finish();
        return;
    }
    curtain->setOpacity(0);
    addChild(curtain, kCurtainZ);
    _curtain = curtain;
    // A duration of 1 second gives 0.5 s of covering, the swap, then 0.5 s of uncovering.
    const float half = _duration / 2.f;
    curtain->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                        FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // Null when onEnter could not create the layer.
    if (_curtain) {
        removeChild(_curtain, true);
        _curtain = nullptr;
    }
}

}  // namespace eng
