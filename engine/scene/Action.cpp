/*
 * Supplies the default life cycle of actions and the clock of timed ones. An interval's step()
 * adds up frame time and passes the resulting progress to update(), while an instant action goes
 * straight to 1. Starting either kind again resets its state.
 */
#include "engine/scene/Action.h"

#include <algorithm>
#include <typeinfo>

namespace eng {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

std::string Action::getDescription() const { return shortClassName(typeid(*this)); }

bool ActionInterval::initWithDuration(float duration) {
    if (!(duration >= 0.f)) return false;  // also refuses NaN
    _duration = duration;
    _elapsed = 0.0;
    return true;
}

bool ActionInterval::isDone() const {
    // _stepped makes a zero-length action run update() once before it counts as done.
    return _stepped && _elapsed >= static_cast<double>(_duration) - kTimeEpsilon;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _stepped = false;
}

void ActionInterval::step(float dt) {
    _elapsed += static_cast<double>(dt);
    _stepped = true;
    double t = 1.0;
    // 0.5 s into a 2 s action gives t = 0.25. With duration and elapsed both 0 the test fails, so
    // t stays 1 and nothing is divided by 0.
    if (_elapsed < static_cast<double>(_duration) - kTimeEpsilon)
        t = std::clamp(_elapsed / static_cast<double>(_duration), 0.0, 1.0);
    update(static_cast<float>(t));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    update(1.f);
    _done = true;
}

}  // namespace eng
