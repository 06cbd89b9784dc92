/*
 * Runs a screen change in two equal halves around one moment, irisClosed, when the old scene gives
 * way to the new. onEnter lays out the whole timeline as a single sequence, on the iris sprite or,
 * without its picture, on the transition itself. Both versions end in finish, and onExit takes the
 * iris away.
 */
#include "app/TransitionRoundFade.h"

#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Sprite.h"

TransitionRoundFade* TransitionRoundFade::create(float duration, eng::Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionRoundFade();
    if (transition && transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void TransitionRoundFade::onEnter()
{
    eng::TransitionScene::onEnter();
    float half = getDuration() / 2;
    // The incoming scene stays hidden until irisClosed shows it; otherwise it could be seen while
    // the iris is still closing.
    _inScene->setVisible(false);

    auto* iris = eng::Sprite::create("VuTransitionRoundFade.png");
    if (!iris) {
        // Without the picture the change still has to happen, at the same moments.
        runAction(eng::Sequence::create(eng::DelayTime::create(half), eng::CallFunc::create([this] { irisClosed(); }),
                                        eng::DelayTime::create(half), eng::CallFunc::create([this] { finish(); })));
        return;
    }
    eng::Size win = eng::Director::getInstance()->getWinSize();
    iris->setPosition(win.width / 2, win.height / 2);
    iris->setScale(kOpenScale);
    addChild(iris, 2, kIrisTag);
    // With a duration of 1 second the scale goes from 17 to 1 in 0.5 s, the scenes swap, and it
    // returns to 17 in the other 0.5 s.
    iris->runAction(eng::Sequence::create(eng::ScaleTo::create(half, 1.0f),
                                          eng::CallFunc::create([this] { irisClosed(); }),
                                          eng::ScaleTo::create(half, kOpenScale),
                                          eng::CallFunc::create([this] { finish(); })));
}

void TransitionRoundFade::irisClosed()
{
    hideOutShowIn();
}

void TransitionRoundFade::onExit()
{
    eng::TransitionScene::onExit();
    removeChildByTag(kIrisTag, true);
}
