/*
 * Ties a sound effect to an action's lifetime: startWithTarget keeps the id the audio engine
 * returns, and stop or the destructor uses that id to cut the sound.
 */
#include "app/VuSoundAction.h"

#include <new>

#include "engine/audio/AudioEngine.h"

VuSoundAction* VuSoundAction::create(const std::string& fileName, float duration, int loop)
{
    auto* action = new (std::nothrow) VuSoundAction();
    if (action && action->initWithFileName(fileName, duration, loop)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

// An action dropped while it still plays (its sequence freed mid-way) must not leave its sound running.
VuSoundAction::~VuSoundAction()
{
    // An action that never started, such as a fresh clone, still has id 0 and stops nothing.
    if (soundId_ != 0 && _target) eng::AudioEngine::getInstance()->stopEffect(soundId_);
}

bool VuSoundAction::initWithFileName(const std::string& fileName, float duration, int loop)
{
    if (!initWithDuration(duration)) return false;
    fileName_ = fileName;
    loop_ = loop;
    return true;
}

VuSoundAction* VuSoundAction::clone() const { return create(fileName_, getDuration(), loop_); }

// The sound is not played backwards: the reversed action is built exactly like a clone.
VuSoundAction* VuSoundAction::reverse() const { return create(fileName_, getDuration(), loop_); }

void VuSoundAction::startWithTarget(eng::Node* target)
{
    eng::ActionInterval::startWithTarget(target);
    // Any non-zero loop value loops, so 1 and 2 act alike and 0 plays once.
    soundId_ = eng::AudioEngine::getInstance()->playEffect(fileName_, loop_ != 0, 1.0f, 0.0f, 1.0f);
}

void VuSoundAction::stop()
{
    eng::ActionInterval::stop();
    eng::AudioEngine::getInstance()->stopEffect(soundId_);
}
