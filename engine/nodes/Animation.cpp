/*
 * Plays a list of frames on a node over time. An Animation holds the frames with their timing, and
 * an Animate maps the action's progress from 0 to 1 onto an index into them. Frames and animations
 * are reference counted: each stored one is retained, then released in the destructor. The Animate
 * shares the caller's Animation, but its duration is fixed when init runs.
 */
#include "engine/nodes/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops) {
    Animation* animation = new (std::nothrow) Animation();
    if (animation && animation->init(frames, delayPerUnit, loops)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

Animation::~Animation() {
    for (Ref* frame : _frames) frame->release();
}

// All checks run before the first retain, so a refused call leaves the frame list as it was. The
// negated comparison turns away NaN as well as negative delays.
bool Animation::init(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops) {
    if (frames.empty() || !(delayPerUnit >= 0.f)) return false;
    for (Ref* frame : frames)
        if (!frame) return false;
    for (Ref* frame : frames) addFrame(frame);
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    return true;
}

void Animation::addFrame(Ref* frame) {
    if (!frame) return;
    frame->retain();
    _frames.push_back(frame);
}

Animation* Animation::clone() const {
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    if (copy) copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    Animate* action = new (std::nothrow) Animate();
    if (action && action->init(animation)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

Animate::~Animate() {
    if (_originalFrame) _originalFrame->release();
    if (_animation) _animation->release();
}

bool Animate::init(Animation* animation) {
    if (!animation || animation->getFrames().empty()) return false;
    animation->retain();
    if (_animation) _animation->release();
    _animation = animation;
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

// The copy gets its own Animation, so later changes to delay or loops don't reach the other
// action; the frame objects stay shared.
Animate* Animate::clone() const {
    Animation* copy = _animation->clone();
    return copy ? create(copy) : nullptr;
}

Animate* Animate::reverse() const {
    std::vector<Ref*> frames(_animation->getFrames().rbegin(), _animation->getFrames().rend());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    if (!reversed) return nullptr;
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update sets a frame even when it is frame 0.
    _shown = -1;
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    auto* frameTarget = dynamic_cast<FrameTarget*>(target);
    if (frameTarget && _animation->getRestoreOriginalFrame()) {
        _originalFrame = frameTarget->getDisplayFrame();
        if (_originalFrame) _originalFrame->retain();
    }
}

void Animate::stop() {
    auto* frameTarget = dynamic_cast<FrameTarget*>(_target);
    if (frameTarget && _originalFrame) frameTarget->setDisplayFrame(_originalFrame);
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* frameTarget = dynamic_cast<FrameTarget*>(_target);
    if (!frameTarget) return;
    const auto& frames = _animation->getFrames();
    const int perLoop = static_cast<int>(frames.size());
    // Zero loops count as one round, which keeps total above zero. With 4 frames and 2 loops total
    // is 8, so t = 0.5 gives index 4, frame 0 of the second round.
    const int total = perLoop * static_cast<int>(std::max(1u, _animation->getLoops()));
    // Frame k shows from k * delay until the next one; the last one stays at the end.
    int index = static_cast<int>(std::floor(std::clamp(t, 0.f, 1.f) * static_cast<float>(total) + 1e-4f));
    // At t = 1 the index equals total; without this limit the modulo below would wrap to the first
    // frame.
    index = std::min(index, total - 1);
    if (index == _shown) return;
    _shown = index;
    frameTarget->setDisplayFrame(frames[static_cast<std::size_t>(index % perLoop)]);
}

}  // namespace eng
