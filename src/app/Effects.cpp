/*
 * Builds sprites, labels and particle systems, and runs sounds and button animations for the
 * screens. The window size from the Director becomes two scale factors, which the factories and
 * the tap and pulse animations apply as absolute scales. The sprite overloads all end in the one
 * taking a Vec2 and a z-order, and createLabel and createLabelSystem share placeLabel. Two globals
 * from the game state take part: BtnScaleY flattens animated buttons, and TagSFX remembers the
 * effect to stop next.
 */
#include "app/Effects.h"

#include "app/GameState.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

namespace {
eng::Size windowSize() { return eng::Director::getInstance()->getWinSize(); }
}  // namespace

// The divisor follows the orientation: a 1536 x 2048 window gives 1536 / 768 = 2, and a 2048 x
// 1536 one gives 2048 / 1024 = 2. A square window divides by 1024 here and in DesignScaleY(), so
// both factors stay equal.
float DesignScaleX()
{
    eng::Size win = windowSize();
    return win.width / (win.height > win.width ? 768.0f : 1024.0f);
}

float DesignScaleY()
{
    eng::Size win = windowSize();
    return win.height / (win.width > win.height ? 768.0f : 1024.0f);
}

// --- node factories -----------------------------------------------------------------------------------

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, const eng::Vec2& position, int zOrder)
{
    auto* sprite = eng::Sprite::create(file);
    if (!sprite) {
        // A missing or damaged picture leaves an empty sprite in its place: the screen still works, and the
        // texture cache's log line (once per file) names it.
        sprite = eng::Sprite::create();
        if (!sprite) return nullptr;
    }
    sprite->setPosition(position);
    // Only a direct child of a layer is scaled. A sprite inside a scaled sprite already inherits
    // that scale, and applying it again would multiply the two: 2 would become 4. A null parent
    // fails the cast, so such a sprite keeps its own scale.
    if (dynamic_cast<eng::Layer*>(parent)) {
        sprite->setScaleX(DesignScaleX());
        sprite->setScaleY(DesignScaleY());
    }
    if (parent) parent->addChild(sprite, zOrder);
    return sprite;
}

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, const eng::Vec2& position)
{
    return createSprite(parent, file, position, 0);
}

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y, int zOrder)
{
    return createSprite(parent, file, eng::Vec2(x, y), zOrder);
}

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y)
{
    return createSprite(parent, file, eng::Vec2(x, y), 0);
}

namespace {
// Passes a null label through, so the callers can hand over a factory's result unchecked. Unlike
// createSprite, it scales the label whatever kind of parent it gets.
eng::Label* placeLabel(eng::Node* parent, eng::Label* label, float x, float y, int tag)
{
    if (!label) return nullptr;
    label->setAnchorPoint(eng::Vec2(0.5f, 0.7f));
    label->setPosition(x, y);
    label->setScaleX(DesignScaleX());
    label->setScaleY(DesignScaleY());
    label->setTag(tag);
    if (parent) parent->addChild(label, 1);
    return label;
}
}  // namespace

eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontFile, float x, float y,
                        float fontSize, const eng::Color3B&, int tag)
{
    return placeLabel(parent, createFontLabel(text, fontFile, fontSize), x, y, tag);
}

eng::Label* createFontLabel(const std::string& text, const std::string& fontFile, float fontSize,
                            const eng::Size& dimensions, eng::TextHAlignment hAlign, eng::TextVAlignment vAlign)
{
    if (auto* label = eng::Label::createWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign)) return label;
    return eng::Label::createWithSystemFont(text, "DejaVu Sans", fontSize, dimensions, hAlign, vAlign);
}

eng::Label* createLabelSystem(eng::Node* parent, const std::string& text, const std::string& fontName, float x,
                              float y, float fontSize, const eng::Color3B& color, int tag)
{
    eng::Label* label = placeLabel(parent, eng::Label::createWithSystemFont(text, fontName, fontSize), x, y, tag);
    if (label) label->setColor(color);
    return label;
}

// --- sounds -------------------------------------------------------------------------------------------

void TapSound() { eng::AudioEngine::getInstance()->playEffect("common tap.mp3"); }

// The id in TagSFX must be used before the new one overwrites it, or the earlier sound could no
// longer be stopped. TapSound() does not record its id, so a tap is never cut off here.
void playSFX(const std::string& file)
{
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopEffect(TagSFX);
    TagSFX = audio->playEffect(file);
}

void playBackgroundMusic(const std::string& file)
{
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(file, true);
}

// --- button animations --------------------------------------------------------------------------------

void TapEffect(eng::Node* node)
{
    if (!node) return;
    // The targets are absolute, so the node ends at the button size whatever scale it had before.
    // With design scales of 1 and BtnScaleY 0.95 it goes through 1.2 x 0.855 and 0.85 x 0.95 to 1
    // x 0.95, in 0.45 seconds.
    float sx = DesignScaleX();
    float sy = DesignScaleY() * BtnScaleY;
    node->runAction(eng::Sequence::create(eng::DelayTime::create(0.0f),
                                          eng::ScaleTo::create(0.15f, 1.2f * sx, 0.9f * sy),
                                          eng::ScaleTo::create(0.15f, 0.85f * sx, sy),
                                          eng::ScaleTo::create(0.15f, sx, sy)));
}

void ScaleInOutEffect(eng::Node* node)
{
    if (!node) return;
    float sx = DesignScaleX();
    float sy = DesignScaleY() * BtnScaleY;
    auto* pulse = eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.1f * sx, sy), eng::ScaleTo::create(0.5f, sx, sy)));
    // The pulse has no end of its own; the tag lets a screen find this action and stop it without
    // touching the node's others.
    pulse->setTag(kScaleInOutTag);
    node->runAction(pulse);
}

// The node stays at scale 0 during the delay, jumps to 2, then settles through 0.9 and 1.1 to 1. A
// delay of 0.5 with a step of 0.1 takes 0.8 seconds. The end scale is a plain 1, without the
// design factors.
void PopupItemEffect(eng::Node* node, float delay, float step, bool withSound)
{
    if (!node) return;
    node->setScale(0.0f);
    eng::FiniteTimeAction* sound = nullptr;
    if (withSound)
        sound = eng::CallFunc::create([] { eng::AudioEngine::getInstance()->playEffect("level popup tool pop.mp3"); });
    // The sound sits right after the jump to full view, so it is heard when the item appears and
    // not when the delay starts. It is an optional step, hence the list.
    std::vector<eng::FiniteTimeAction*> steps = {eng::DelayTime::create(delay), eng::ScaleTo::create(0.0f, 2.0f)};
    if (sound) steps.push_back(sound);
    steps.push_back(eng::ScaleTo::create(step, 0.9f));
    steps.push_back(eng::ScaleTo::create(step, 1.1f));
    steps.push_back(eng::ScaleTo::create(step, 1.0f));
    node->runAction(eng::Sequence::create(steps));
}

// --- particles ----------------------------------------------------------------------------------------

eng::ParticleSystem* AddParticle(eng::Node* parent, const eng::Vec2& position, bool withSound)
{
    auto* particles = AddParticle(parent, "ToolApplyParticle.plist", position, false, true, 1000);
    // The sound does not depend on the particles: it plays even when the system could not be
    // created and null is returned.
    if (withSound) eng::AudioEngine::getInstance()->playEffect("ToolApplyParticle.mp3");
    return particles;
}

// With autoRemove set, the system is removed once it finishes, so the returned pointer should not
// be kept beyond that.
eng::ParticleSystem* AddParticle(eng::Node* parent, const std::string& plistFile, const eng::Vec2& position,
                                 bool stopAtOnce, bool autoRemove, int zOrder)
{
    auto* particles = eng::ParticleSystem::create(plistFile);
    if (!particles) return nullptr;
    particles->setAutoRemoveOnFinish(autoRemove);
    particles->setPosition(position);
    if (parent) parent->addChild(particles, zOrder);
    if (stopAtOnce) particles->stopSystem();
    return particles;
}
