/*
 * Actions whose whole effect happens in one update call, which ignores its progress argument. Each
 * create allocates through make and then stores its parameters; clone and reverse go through
 * create again, so they return fresh autoreleased objects without a target. Each update that
 * touches the node checks _target first, so it does nothing on an action that is not running.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {
namespace {
// Returns null if the allocation fails, which is why the create functions test the result before
// filling in fields.
template <class T, class... Args>
T* make(Args&&... args) {
    T* action = new (std::nothrow) T(std::forward<Args>(args)...);
    if (action) action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() { return make<Show>(); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling is its own opposite: a second toggle restores the visibility.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    Place* action = make<Place>();
    if (action) action->_position = position;
    return action;
}
Place* Place::clone() const { return create(_position); }
// The previous position is not recorded, so the reverse places the node at the same spot rather
// than moving it back.
Place* Place::reverse() const { return create(_position); }
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

FlipX* FlipX::create(bool flipped) {
    FlipX* action = make<FlipX>();
    if (action) action->_flipped = flipped;
    return action;
}
FlipX* FlipX::clone() const { return create(_flipped); }
// Reverses to the opposite fixed state, not to the state the node had before: reversing a flip to
// true sets false.
FlipX* FlipX::reverse() const { return create(!_flipped); }
void FlipX::update(float) {
    if (_target) _target->setFlippedX(_flipped);
}

FlipY* FlipY::create(bool flipped) {
    FlipY* action = make<FlipY>();
    if (action) action->_flipped = flipped;
    return action;
}
FlipY* FlipY::clone() const { return create(_flipped); }
FlipY* FlipY::reverse() const { return create(!_flipped); }
void FlipY::update(float) {
    if (_target) _target->setFlippedY(_flipped);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* action = make<RemoveSelf>();
    if (action) action->_cleanup = cleanup;
    return action;
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
// A removed node is not put back; the reverse removes it as well.
RemoveSelf* RemoveSelf::reverse() const { return create(_cleanup); }
void RemoveSelf::update(float) {
    // The removal may stop this very action (cleanup); the action manager keeps us alive meanwhile.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& function) {
    CallFunc* action = make<CallFunc>();
    if (action) action->_function = function;
    return action;
}
CallFunc* CallFunc::clone() const { return create(_function); }
// The function has no known opposite, so a reversed sequence calls the same one.
CallFunc* CallFunc::reverse() const { return create(_function); }
void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action made without a function does
    // nothing.
    if (_function) _function();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    CallFuncN* action = make<CallFuncN>();
    if (action) action->_function = function;
    return action;
}
CallFuncN* CallFuncN::clone() const { return create(_function); }
CallFuncN* CallFuncN::reverse() const { return create(_function); }
void CallFuncN::update(float) {
    // The function gets a bare pointer to the running node and must retain it to keep it.
    if (_function && _target) _function(_target);
}

}  // namespace eng
