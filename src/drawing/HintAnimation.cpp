/*
 * Keeps four hint sprites on one layer and animates the tapping hand. The sprites are created out
 * of sight, the hand is restarted at a new point for each hint, and hiding stops and parks all
 * four, so they are reused for as long as the layer lives.
 */
#include "drawing/HintAnimation.h"

#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"

namespace {

// Where the indicators wait while unused: far outside any window.
const eng::Vec2 kParked{10000.0f, 10000.0f};
const eng::Vec2 kStart{1000000.0f, 1000000.0f};
// The hand taps for as long as the hint is up.
constexpr unsigned kTapRepeats = 4294967294u;

// Mean of the two stretch factors of the 768 x 1024 design area.
float designScale() {
    // A 768 x 1152 window gives 1 and 1.125, so the result is 1.0625; in landscape the two design
    // sides change places.
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float sx = win.width / (win.height > win.width ? 768.0f : 1024.0f);
    const float sy = win.height / (win.width > win.height ? 768.0f : 1024.0f);
    return (sx + sy) * 0.5f;
}

} // namespace

HintAnimation* HintAnimation::create() {
    auto* layer = new (std::nothrow) HintAnimation();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool HintAnimation::init() {
    if (!eng::Layer::init()) return false;
    _scale = designScale();

    _hand = eng::Sprite::create("HandIndicaiton.png");
    _circle = eng::Sprite::create("RoundIndication.png");
    _arrow = eng::Sprite::create("ArrowIndication.png");
    if (!_hand || !_circle || !_arrow) return false;
    _tapHand = eng::Sprite::createWithTexture(_hand->getTexture());
    if (!_tapHand) return false;

    for (eng::Sprite* s : {_hand, _circle}) {
        s->setScale(_scale);
        s->setPosition(kStart);
        s->setOpacity(0);
        addChild(s);
    }
    // The fingertip is the picture's top-left corner, so that is what lands on the point.
    _tapHand->setAnchorPoint(eng::Vec2{0.0f, 1.0f});
    _tapHand->setScale(_scale);
    _tapHand->setVisible(false);
    addChild(_tapHand);
    _arrow->setPosition(kParked);
    addChild(_arrow, 20);
    return true;
}

void HintAnimation::ShowTapHintHand(const eng::Vec2& position, float rotation, float delay) {
    // A repeated call must drop the running taps first, or two sequences would scale the same
    // sprite. The hand then stays hidden until the delay has passed.
    _tapHand->stopAllActions();
    _tapHand->setVisible(false);
    _tapHand->setAnchorPoint(eng::Vec2{0.0f, 1.0f});
    _tapHand->setRotation(rotation);
    _tapHand->setPosition(position);

    // One tap lasts a second: 0.3 shrinking to 0.8 of the size, 0.1 held, 0.3 growing back and 0.3
    // at rest.
    auto* tap = eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.8f * _scale), eng::DelayTime::create(0.1f),
                                      eng::ScaleTo::create(0.3f, _scale), eng::DelayTime::create(0.3f));
    _tapHand->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create(), eng::Repeat::create(tap, kTapRepeats)));
}

void HintAnimation::HideHint() {
    for (eng::Sprite* s : {_hand, _circle}) {
        s->stopAllActions();
        s->setPosition(eng::Vec2{10000.0f, 100000.0f});
        s->setOpacity(0);
    }
    _arrow->stopAllActions();
    _arrow->setPosition(kParked);
    _arrow->setAnchorPoint(eng::Vec2{0.5f, 0.5f});
    _tapHand->stopAllActions();
    // The hand keeps its visible flag here; moving it is what takes it out of sight.
    _tapHand->setPosition(kParked);
}
