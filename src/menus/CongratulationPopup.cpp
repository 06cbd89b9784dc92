/*
 * Runs a notice that needs no input: init() claims touches over the screen below and starts two
 * timed sequences, one fading the dimmer in, the other carrying the board in, holding it and
 * carrying it out. The last step of the board's sequence removes the layer.
 */
#include "menus/CongratulationPopup.h"

#include "app/Effects.h"
#include "app/GameState.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "menus/MenuKit.h"

using namespace menus;

// A failed init() deletes the layer and gives null; otherwise the layer is autoreleased and the
// caller has to add it to a parent to keep it.
CongratulationPopup* CongratulationPopup::create() {
    auto* layer = new CongratulationPopup();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CongratulationPopup::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    AddIdleKeyListener(this);
    ShieldKeysBelow(this);
    AddTouchListener(this, true, [](eng::Touch*) { return true; });

    const eng::Size win = WinSize();
    eng::Sprite* dimmer = WindowPicture(this, "Complete_PopupBg.png");
    dimmer->setOpacity(0);
    // The board starts 1500 above its resting place; the first move of -1500 lands it there and
    // the second takes it 1500 below.
    eng::Sprite* board = createSprite(this, "CP_Popup.png", eng::Vec2{win.width / 2, win.height / 2 + 50 + 1500});
    const eng::Size cs = board->getContentSize();
    eng::Sprite* rays = createSprite(board, "CP_ray.png", eng::Vec2{cs.width / 2, cs.height / 2}, -1);
    rays->runAction(eng::RepeatForever::create(eng::RotateBy::create(7.0f, 360.0f)));

    TextStyle style;
    style.size = 32;
    style.colour = eng::Color4B{0, 0, 0, 255};
    style.box = eng::Size{325, 220};
    style.lineSpacing = 30;
    Text(board, "You have cleared the season " + std::to_string(WhichSeason) + ".", Scaled(285, 194), style, 25);

    // The fade ends at 1.5 s, just as the board starts to drop.
    dimmer->runAction(Seq(eng::DelayTime::create(1.0f), eng::FadeTo::create(0.5f, 255)));
    // 1.5 + 0.5 + 3 + 0.5 + 0.1: the layer goes after about 5.6 s.
    board->runAction(Seq(eng::DelayTime::create(1.5f), Call([] { PlayEffect("panel entry.mp3"); }),
                         eng::EaseBackOut::create(eng::MoveBy::create(0.5f, eng::Vec2{0, -1500})),
                         eng::DelayTime::create(3.0f), Call([] { PlayEffect("panel entry.mp3"); }),
                         eng::EaseBackIn::create(eng::MoveBy::create(0.5f, eng::Vec2{0, -1500})),
                         eng::DelayTime::create(0.1f), Call([this] { removeFromParent(); })));
    return true;
}
