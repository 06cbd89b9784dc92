/*
 * Supplies the parts that menu screens and popups are assembled from: scaled positions,
 * window-sized pictures, hit tests, listeners, texts and action shorthands. Nodes are hung on the
 * parent passed in and listeners are tied to their owner's place in the scene graph, so a popup's
 * listeners are asked before those of the screen under it. Only CoveredPictures keeps anything
 * between calls; the other helpers work from their arguments, the director and the app's globals.
 */
#include "menus/MenuKit.h"

#include "app/Effects.h"
#include "app/GameState.h"
#include "app/demoClass.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace menus {

eng::Size WinSize() {
    return eng::Director::getInstance()->getWinSize();
}

float ScaleX() {
    return DesignScaleX();
}
float ScaleY() {
    return DesignScaleY();
}

// Turns design coordinates into window coordinates: on a 1536 x 2048 portrait window both factors
// are 2, so (384, 581) becomes (768, 1162).
eng::Vec2 Scaled(float x, float y) {
    return eng::Vec2{x * ScaleX(), y * ScaleY()};
}

eng::Sprite* WindowPicture(eng::Node* parent, const std::string& file, int z) {
    const eng::Size win = WinSize();
    eng::Sprite* picture = createSprite(parent, file, eng::Vec2{win.width / 2, win.height / 2}, z);
    // A picture already drawn tall enough for the squeeze is left as it is.
    const float needed = win.height / kTallSqueeze, height = picture->getContentSize().height;
    // With a window 1024 high, needed is 1024 / 0.8 = 1280. A picture 1024 high is stretched by
    // 1.25 and the squeeze brings it back to 1024. The height > 0 test keeps an empty picture out
    // of the division.
    if (isIphone5 && height > 0 && height < needed) picture->setScaleY(picture->getScaleY() * needed / height);
    return picture;
}

// Remembers the sprite with the key of the picture it shows now; a null sprite or one without a
// texture is skipped. The sprite is kept as a bare pointer, so it has to outlive the last LetGo or
// TakeBack.
void CoveredPictures::Add(eng::Sprite* sprite) {
    if (sprite && sprite->getTexture()) kept_.push_back({sprite, sprite->getTexture()->getKey()});
}

void CoveredPictures::LetGo() {
    if (letGo_) return;
    letGo_ = true;
    auto* cache = eng::Director::getInstance()->getTextureCache();
    for (const Kept& k : kept_) {
        // A sprite that has been given another picture since Add keeps it. The sprite drops its
        // texture before the cache is asked to, because a texture still in use stays; when two
        // sprites share a picture, it can go only after the second one has let go.
        if (k.sprite->getTexture() && k.sprite->getTexture()->getKey() == k.picture) k.sprite->setTexture(nullptr);
        cache->removeTextureIfUnused(k.picture);
    }
}

void CoveredPictures::TakeBack() {
    if (!letGo_) return;
    letGo_ = false;
    // The screen that covered this one has just gone, but its pictures stay in the cache until the frame
    // ends; they go first, so that they and these are never held at once.
    eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    // Only sprites left empty are filled again, so a picture set in the meantime is not
    // overwritten.
    for (const Kept& k : kept_)
        if (!k.sprite->getTexture()) k.sprite->setTexture(k.picture);
}

eng::ClippingNode* AddSpotlightHint(eng::Node* parent, eng::Vec2 point, eng::Vec2 stretch, float fadeSeconds,
                                    int tag) {
    auto* stencil = eng::Sprite::create("Hint_CircleForClipping.png");
    if (!stencil) return nullptr;
    stencil->setPosition(point);
    stencil->setScale(stretch.x, stretch.y);
    stencil->setOpacity(0);
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.2f);
    // Inverted, the clip shows its children outside the stencil's shape, which is what leaves the
    // ellipse undimmed.
    clip->setInverted(true);
    parent->addChild(clip, 100, tag);

    eng::Sprite* dim = WindowPicture(clip, "Complete_PopupBg.png", 10);
    dim->setOpacity(0);
    dim->runAction(eng::FadeTo::create(fadeSeconds, 255));
    eng::Sprite* ring = createSprite(clip, "Hint_CircleBoundary.png", point, 100);
    ring->setScale(stretch.x, stretch.y);
    ring->setGlobalZOrder(1.0f);
    ring->setOpacity(0);
    ring->runAction(eng::FadeTo::create(fadeSeconds, 255));
    eng::Sprite* hand = createSprite(clip, "IndicationHand.png", point, 15);
    // Puts the spot 30% from the hand picture's left edge and 90% of the way up on the point,
    // instead of the picture's middle.
    hand->setAnchorPoint(eng::Vec2{0.3f, 0.9f});
    // Global order goes before local z: the hand at 2 is drawn over the ring at 1, although its
    // local z of 15 is below the ring's 100.
    hand->setGlobalZOrder(2.0f);
    hand->setVisible(false);
    // A lambda, because an action keeps its own running state: each tap in the sequence needs a
    // new object. One round lasts 1.3 + 3 x 0.3 + 0.3 = 2.5 seconds.
    auto tap = [] { return Seq(eng::ScaleTo::create(0.2f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)); };
    // One tap, then a double tap.
    hand->runAction(
        eng::RepeatForever::create(Seq(eng::Place::create(point), eng::DelayTime::create(1.3f), eng::Show::create(),
                                       tap(), tap(), tap(), eng::Hide::create(), eng::DelayTime::create(0.3f))));
    return clip;
}

// The bounding box is in the parent's space, so the touch is converted by the parent and not by
// the node. A null, detached or hidden node is never hit. Opacity is not looked at; callers that
// use it as a mark test it themselves.
bool Hit(eng::Node* node, eng::Touch* touch) {
    if (!node || !node->getParent() || !node->isVisible()) return false;
    const eng::Vec2 p = node->getParent()->convertToNodeSpace(touch->getLocation());
    return node->getBoundingBox().containsPoint(p);
}

void HideHostPromotion() {
    demoClass::QelPromotion_ShowHomeScreenPopup(false);
    demoClass::QelPromotion_HideMoreButton();
}

eng::EventListenerKeyboard* AddIdleKeyListener(eng::Node* owner) {
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) {};
    keys->setEnabled(false);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
    // The timer belongs to the owner: if the owner cancels its callbacks within the first second,
    // the listener stays off.
    owner->scheduleOnce([keys](float) { keys->setEnabled(true); }, 1.0f, "EnableKeys");
    return keys;
}

eng::EventListenerKeyboard* ShieldKeysBelow(eng::Node* popup) {
    auto* keys = eng::EventListenerKeyboard::create();
    // Press and release are both stopped, since a screen below may act on either one;
    // SubLevelScreen reacts to the release.
    const auto stop = [](eng::KeyCode, eng::Event* e) { e->stopPropagation(); };
    keys->onKeyPressed = stop;
    keys->onKeyReleased = stop;
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, popup);
    return keys;
}

eng::EventListenerTouchOneByOne* AddTouchListener(eng::Node* owner, bool swallow,
                                                  std::function<bool(eng::Touch*)> began,
                                                  std::function<void(eng::Touch*)> ended) {
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(swallow);
    // The event is dropped here so that callers handle the touch alone. began is called without a
    // test and must be given, while ended may be left empty: calling an empty std::function would
    // throw.
    touch->onTouchBegan = [began](eng::Touch* t, eng::Event*) { return began(t); };
    touch->onTouchMoved = [](eng::Touch*, eng::Event*) {};
    touch->onTouchEnded = [ended](eng::Touch* t, eng::Event*) {
        if (ended) ended(t);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, owner);
    return touch;
}

// The scales are absolute, not relative, so the pulse suits a button that rests at (ScaleX,
// ScaleY). With both factors at 1 it goes 1.2 x 0.9, 0.85 x 1.0, then back to 1 x 1.
eng::Sequence* PressPulse() {
    const float sx = ScaleX(), sy = ScaleY();
    return Seq(eng::DelayTime::create(0.0f), eng::ScaleTo::create(0.2f, 1.2f * sx, 0.9f * sy),
               eng::ScaleTo::create(0.2f, 0.85f * sx, 1.0f * sy), eng::ScaleTo::create(0.2f, sx, sy));
}

eng::Layer* DropInBoard(eng::Node* popup, float seconds) {
    auto* board = eng::Layer::create();
    board->setPosition(0, 1500);
    popup->addChild(board);
    // The two 1500s belong together: the move is relative and ends at y = 0 only because the board
    // starts at 1500. Call takes no time, so the sound starts with the drop.
    board->runAction(Seq(Call([] { PlayEffect("panel entry.mp3"); }),
                         eng::EaseBackOut::create(eng::MoveBy::create(seconds, eng::Vec2{0, -1500}))));
    return board;
}

// Call it while the popup is still attached. Once the popup has been removed it has no parent, and
// only the sounds would be resumed.
void ResumeScreenBelow(eng::Node* popup) {
    eng::Node* parent = popup->getParent();
    eng::Node* grand = parent ? parent->getParent() : nullptr;
    if (grand) {
        for (eng::Node* child : grand->getChildren()) child->resume();
    }
    if (parent) parent->resume();
    if (grand) grand->resume();
    eng::AudioEngine::getInstance()->resumeAllEffects();
}

eng::Label* Text(eng::Node* parent, const std::string& text, eng::Vec2 at, const TextStyle& style, int z) {
    auto* label = createFontLabel(text, "BD_Cartoon_Shout.ttf", style.size, style.box,
                                            eng::TextHAlignment::CENTER,
                                            style.middle ? eng::TextVAlignment::CENTER : eng::TextVAlignment::TOP);
    // Callers have to expect null when the font label could not be made. Below, an outline of 0
    // and a negative line spacing mean "leave alone", whereas a spacing of 0 is a real value and
    // is applied.
    if (!label) return nullptr;
    if (style.shrink) label->setOverflow(eng::Label::Overflow::SHRINK);
    label->setTextColor(style.colour);
    if (style.outline > 0) label->enableOutline(style.outlineColour, style.outline);
    if (style.lineSpacing >= 0) label->setLineSpacing(style.lineSpacing);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

eng::FiniteTimeAction* Call(std::function<void()> fn) {
    return eng::CallFunc::create(std::move(fn));
}

void PlayEffect(const std::string& file) {
    eng::AudioEngine::getInstance()->playEffect(file);
}

}  // namespace menus
