/*
 * Asks for confirmation over a level and acts on the answer. onTouchBegan() ignores a tap while
 * anything here is animating, and otherwise hands the pressed sprite to Stay() or Leave(). Stay()
 * slides the layer out and resumes the screen below; Leave() lets the press show, then empties the
 * texture cache, unwinds the scene stack and puts the level screen in place of the root scene.
 */
#include "menus/ExitPopUp.h"

#include "app/Effects.h"
#include "app/TransitionRoundFade.h"
#include "app/demoClass.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "menus/MenuKit.h"
#include "menus/SubLevelScreen.h"

using namespace menus;

namespace {
// The one global z order shared by every picture and text on the board.
constexpr float kOnTop = 1e8f;

void EmptyTextureCache() {
    auto* cache = eng::Director::getInstance()->getTextureCache();
    cache->removeAllTextures();
    cache->removeUnusedTextures();
}
}  // namespace

ExitPopUp* ExitPopUp::create() {
    auto* layer = new ExitPopUp();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool ExitPopUp::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    EmptyTextureCache();
    keys_ = AddIdleKeyListener(this);
    ShieldKeysBelow(this);
    AddTouchListener(this, true, [this](eng::Touch* t) { return onTouchBegan(t); });

    const float sx = ScaleX(), sy = ScaleY();
    board_ = DropInBoard(this, 0.5f);

    // Hands the node back so that a sprite can be raised and stored in one expression; a null node
    // passes through untouched.
    auto onTop = [](eng::Node* node) {
        if (node) node->setGlobalZOrder(kOnTop);
        return node;
    };
    onTop(WindowPicture(board_, "Complete_PopupBg.png"));
    eng::Sprite* back = createSprite(board_, "Exit_bg.png", Scaled(384, 512));
    back->setScale(sx, sy);
    onTop(back);
    TextStyle style;
    style.colour = eng::Color4B{140, 0, 0, 255};
    style.box = eng::Size{360, 36};
    style.shrink = true;
    // The offsets 105 and 40 are added after scaling, so the two lines stay 65 units apart
    // whatever sy is.
    onTop(Text(board_, "You will lose your coins", eng::Vec2{379 * sx, 436 * sy + 105}, style));
    onTop(Text(board_, "Are you sure you want to exit?", eng::Vec2{379 * sx, 436 * sy + 40}, style));
    continue_ = static_cast<eng::Sprite*>(onTop(createSprite(board_, "Exit_Continue.png", Scaled(277, 394))));
    yes_ = static_cast<eng::Sprite*>(onTop(createSprite(board_, "Exit_yes.png", Scaled(482, 394))));
    close_ = static_cast<eng::Sprite*>(onTop(createSprite(board_, "Setting_close.png", Scaled(592, 634))));
    return true;
}

// The board's entry, a button's press and the slide-out all lock the buttons.
bool ExitPopUp::Animating() {
    // The layer itself is in the list because Stay() runs its slide, and Leave() its delay, on the
    // layer and not on the board.
    for (eng::Node* node :
         {static_cast<eng::Node*>(this), static_cast<eng::Node*>(board_), static_cast<eng::Node*>(continue_),
          static_cast<eng::Node*>(yes_), static_cast<eng::Node*>(close_)}) {
        if (Busy(node)) return true;
    }
    return false;
}

// Two sequences run side by side. The button's resumes the screen below after 1.5 s, while the
// layer's removes the popup at 0.6 + 2.0 + 0.3 = 2.9 s, so play resumes during the slide. The
// resume has to stay the earlier one, since the button goes away with the layer.
void ExitPopUp::Stay(eng::Sprite* button) {
    button->runAction(Seq(eng::DelayTime::create(1.5f), Call([this] { ResumeScreenBelow(this); })));
    TapSound();
    button->runAction(PressPulse());
    runAction(Seq(eng::DelayTime::create(0.6f), Call([] { PlayEffect("object exit.mp3"); }),
                  eng::EaseBackInOut::create(eng::MoveTo::create(2.0f, eng::Vec2{0, 1700})),
                  eng::DelayTime::create(0.3f), eng::RemoveSelf::create()));
}

void ExitPopUp::Leave(eng::Sprite* button) {
    TapSound();
    button->runAction(PressPulse());
    // Longer than the 0.6 s timer below, so no second tap gets in before it fires.
    runAction(eng::DelayTime::create(0.7f));  // locks the buttons until the hand-over
    scheduleOnce(
        [this](float) {
            PlayEffect("object exit.mp3");
            stopAllActions();
            EmptyTextureCache();
            eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
            keys_->setEnabled(false);
            unscheduleAllCallbacks();
            unscheduleUpdate();
            demoClass::ShowFullScreenAd();
            // Left from a design book or the drawing screen, the level has the shop floor (and the books)
            // under the running screen: the whole level goes, not just its top screen.
            auto* director = eng::Director::getInstance();
            // Popping first leaves the root scene alone on the stack, and replaceScene() then
            // swaps that one. Without the pop only the top scene would be exchanged.
            director->popToRootScene();
            director->replaceScene(TransitionRoundFade::create(0.1f, SubLevelScreen::createScene()));
            retain();  // outlive this callback; released with the frame's pool
            removeFromParent();
            autorelease();
        },
        0.6f, "Leave");
}

// True on every path, so a touch is claimed even when it hits no button or comes during an
// animation.
bool ExitPopUp::onTouchBegan(eng::Touch* touch) {
    if (Animating()) return true;
    if (Hit(continue_, touch)) {
        Stay(continue_);
    } else if (Hit(yes_, touch)) {
        Leave(yes_);
    } else if (Hit(close_, touch)) {
        Stay(close_);
    }
    return true;
}
