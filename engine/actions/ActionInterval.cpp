/*
 * Timed actions: containers that run other actions, and leaf actions that animate one property of
 * a node. A leaf records the node's state in startWithTarget and computes each update from that
 * start plus a share of the change, so nothing accumulates between frames. Containers retain their
 * children, keep an absolute clock in _elapsed and feed each child the difference since its last
 * step. step advances that clock by a time span, while update sets it from a progress value. Any
 * child call may stop the container, so _target is tested again after it.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {
namespace {

// Cuts the list at the first null: {a, null, b} becomes {a}.
std::vector<FiniteTimeAction*> upToFirstNull(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        if (!a) break;
        out.push_back(a);
    }
    return out;
}

void retainAll(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->retain();
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    // Emptying the list keeps a second call from releasing the same references again.
    actions.clear();
}

// Shortest signed turn from `from` to `to`, in degrees (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign and leaves less than a full turn. From 350 to 10 the difference is -340,
    // which the last correction turns into 20; exactly -180 becomes 180.
    float diff = std::fmod(to - from, 360.f);
    if (diff > 180.f) diff -= 360.f;
    if (diff <= -180.f) diff += 360.f;
    return diff;
}

// Sets the target's rotation `t` of the way through a turn by `delta` from `start`; only the z angle unless 3D.
void turnPartWay(Node* target, const Vec3& start, const Vec3& delta, bool is3D, float t) {
    // The rotation is rebuilt from the start angle on each call, so rounding does not pile up over
    // frames.
    if (!target) return;
    if (is3D)
        target->setRotation3D(start + delta * t);
    else
        target->setRotation(start.z + delta.z * t);
}

// Clamped before the cast because an overshooting ease can leave the byte range: 277 would
// otherwise wrap round to 21.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// --- ActionList ---------------------------------------------------------------------------------------------

template <class Derived>
Derived* ActionList<Derived>::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list = upToFirstNull(actions);
    // A list that is empty or begins with null yields no action at all.
    if (list.empty()) return nullptr;
    return createAutoreleased<Derived>(list);
}

template <class Derived>
Derived* ActionList<Derived>::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    // Checked here because create would quietly cut the list at a null second action and return a
    // container with just the first.
    if (!one || !two) return nullptr;
    return create(std::vector<FiniteTimeAction*>{one, two});
}

template <class Derived>
ActionList<Derived>::~ActionList() {
    releaseAll(_actions);
}

template <class Derived>
bool ActionList<Derived>::holdActions(const std::vector<FiniteTimeAction*>& actions) {
    // An empty list is refused before the children already held are touched.
    if (actions.empty()) return false;
    releaseAll(_actions);
    _actions = actions;
    // One reference per entry, so an action listed twice is retained twice and later released
    // twice.
    retainAll(_actions);
    return true;
}

template <class Derived>
std::vector<FiniteTimeAction*> ActionList<Derived>::clonedActions() const {
    std::vector<FiniteTimeAction*> copies;
    // Children are copied as well, since each carries its own target and progress.
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return copies;
}

// The template bodies live in this file, so other files can link only against the instances named
// here; a new list type needs its own line.
template class ActionList<Sequence>;
template class ActionList<Spawn>;

// --- Sequence -----------------------------------------------------------------------------------------------

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!holdActions(actions)) return false;
    _starts.clear();
    // Durations 1, 0.5 and 2 give starts 0, 1 and 1.5 and a total of 3.5. Double precision keeps
    // the later starts from drifting in long lists.
    double total = 0.0;
    for (FiniteTimeAction* a : _actions) {
        _starts.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const { return create(clonedActions()); }

// Turns both the order and each child round. One child without a reverse makes the whole result
// null, so no step is silently dropped.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// Counts finished children rather than time, so a last child reached late still gets its run.
bool Sequence::isDone() const { return _index >= _actions.size(); }

// Only resets the bookkeeping. Each child is started when its turn comes, so a MoveTo in second
// place reads the position that the first child left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _index = 0;
    _childTime = 0.0;
    _childFresh = false;
    _childStarted = false;
}

void Sequence::stop() {
    // Finished children were stopped in advance, and later ones have not begun, so only the
    // current child can need stopping.
    if (_index < _actions.size() && _childStarted && _actions[_index]->getTarget()) _actions[_index]->stop();
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    _elapsed += static_cast<double>(dt);
    _stepped = true;
    // Passing true lets at most one child finish per step; the next one begins on the following
    // step.
    advance(true);
}

void Sequence::update(float t) {
    _elapsed = static_cast<double>(t) * _duration;
    _stepped = true;
    // Passing false runs through all children that are due, so update(1) can complete the whole
    // sequence in one call.
    advance(false);
}

// With two children of 1 second and steps of 0.6, the second step gives child 0 a local time of
// 1.2 and ends it. The third, at 1.8, starts child 1 and hands it 0.8, so the time past the
// boundary is not lost.
void Sequence::advance(bool deferReached) {
    _childFresh = false;
    while (_index < _actions.size()) {
        if (_childFresh && deferReached) return;
        FiniteTimeAction* child = _actions[_index];
        if (!_childStarted) {
            // Set before the start call, so that a stop triggered from inside it still finds this
            // child as the running one.
            _childStarted = true;
            child->startWithTarget(_target);
            if (!_target) return;
        }
        double local = _elapsed - _starts[_index];
        // The child gets only what is new since its last step. Under an ease that moves backwards
        // this can be negative.
        double childDt = local - _childTime;
        _childTime = local;
        child->step(static_cast<float>(childDt));
        if (!_target) return;  // the child stopped this sequence
        if (!child->isDone()) return;
        // Must come before the next child starts: Blink, for one, restores the node's visibility
        // in stop.
        child->stop();
        if (!_target) return;
        ++_index;
        // The next child has its own local clock, starting from zero at its entry in _starts.
        _childTime = 0.0;
        _childStarted = false;
        _childFresh = true;
    }
}

// --- Spawn --------------------------------------------------------------------------------------------------

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!holdActions(actions)) return false;
    float longest = 0.f;
    // Children run side by side, so 1, 3 and 2 seconds make a spawn of 3.
    for (FiniteTimeAction* a : _actions) longest = std::max(longest, a->getDuration());
    // Both lists run parallel to _actions and are indexed with the same i.
    _given.assign(_actions.size(), 0.0);
    _finished.assign(_actions.size(), false);
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const { return create(clonedActions()); }

// Reversed children also start together, so a short one plays at the beginning of the reversed
// spawn, not at its end.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

bool Spawn::isDone() const {
    // Waits for each child to report done instead of comparing _elapsed with the duration.
    return std::all_of(_finished.begin(), _finished.end(), [](bool f) { return f; });
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The marks from an earlier run are cleared before any child starts; advance would otherwise
    // skip children that finished last time.
    std::fill(_given.begin(), _given.end(), 0.0);
    std::fill(_finished.begin(), _finished.end(), false);
    for (FiniteTimeAction* a : _actions) {
        a->startWithTarget(target);
        // Starting a child can stop the spawn; the remaining children must then stay unstarted.
        if (!_target) return;
    }
}

void Spawn::stop() {
    // Children marked finished have already had their stop call.
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i] && _actions[i]->getTarget()) _actions[i]->stop();
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    _elapsed += static_cast<double>(dt);
    _stepped = true;
    advance();
}

void Spawn::update(float t) {
    _elapsed = static_cast<double>(t) * _duration;
    _stepped = true;
    advance();
}

void Spawn::advance() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        // Elapsed 0.5 after 0.3 already given hands the child 0.2. Storing the new mark before the
        // step keeps it correct even if the step ends the spawn.
        double childDt = _elapsed - _given[i];
        _given[i] = _elapsed;
        _actions[i]->step(static_cast<float>(childDt));
        if (!_target) return;
        if (_actions[i]->isDone()) {
            // Marked before stop, so that a nested stop of the spawn does not stop this child a
            // second time.
            _finished[i] = true;
            _actions[i]->stop();
            if (!_target) return;
        }
    }
}

// --- Repeat -------------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return createAutoreleased<Repeat>(action, times);
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    // Retained first, in case the same action is passed again.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    _times = times;
    // With times 0 the duration is 0 and isDone is true from the start, so the inner action is not
    // run.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

bool Repeat::isDone() const { return _done >= _times; }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    _childTime = 0.0;
    _childFresh = false;
    _childStarted = false;
}

void Repeat::stop() {
    // Between rounds the inner action is already stopped and _childStarted is false, so there is
    // nothing to stop.
    if (_done < _times && _childStarted && _inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    _elapsed += static_cast<double>(dt);
    _stepped = true;
    // One round at most can end per step, and the next waits for the following step; update passes
    // false and catches up on every round that is due.
    advance(true);
}

void Repeat::update(float t) {
    _elapsed = static_cast<double>(t) * _duration;
    _stepped = true;
    advance(false);
}

void Repeat::advance(bool deferRestart) {
    _childFresh = false;
    const double length = _inner->getDuration();
    while (_done < _times) {
        if (_childFresh && deferRestart) return;
        if (!_childStarted) {
            _childStarted = true;
            _inner->startWithTarget(_target);
            if (!_target) return;
        }
        // Round n begins at n * length on the shared clock. With length 0.5 and elapsed 1.5, the
        // three rounds of a single update(1) see local times 1.5, 1.0 and 0.5, so each can finish.
        double local = _elapsed - static_cast<double>(_done) * length;
        double childDt = local - _childTime;
        _childTime = local;
        _inner->step(static_cast<float>(childDt));
        if (!_target) return;
        if (!_inner->isDone()) return;
        // Stopped and then started again for each round, so a MoveBy picks up its new start
        // position and the rounds add up.
        _inner->stop();
        if (!_target) return;
        ++_done;
        _childTime = 0.0;
        _childStarted = false;
        _childFresh = true;
    }
}

// --- RepeatForever ------------------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    // The duration reported is that of a single round.
    return initWithDuration(action->getDuration());
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The clock of the current round is counted from here rather than from a round number.
    _roundStart = 0.0;
    _childTime = 0.0;
    _childFresh = false;
    _childStarted = false;
}

void RepeatForever::stop() {
    if (_childStarted && _inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    _elapsed += static_cast<double>(dt);
    _stepped = true;
    _childFresh = false;
    const double length = _inner->getDuration();
    // At most one new round per step, so a round of length 0 cannot spin.
    for (;;) {
        if (_childFresh) return;
        if (!_childStarted) {
            _childStarted = true;
            _inner->startWithTarget(_target);
            if (!_target) return;
        }
        double local = _elapsed - _roundStart;
        double childDt = local - _childTime;
        _childTime = local;
        _inner->step(static_cast<float>(childDt));
        if (!_target) return;
        if (!_inner->isDone()) return;
        _inner->stop();
        if (!_target) return;
        // Adds the nominal length instead of jumping to _elapsed, so the overshoot carries over.
        // With rounds of 1 second and elapsed 1.1, the next round begins at 1.0, and a further
        // step of 0.1 hands it 0.2.
        _roundStart += length;
        _childTime = 0.0;
        _childStarted = false;
        _childFresh = true;
    }
}

// --- DelayTime ----------------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    DelayTime* action = new (std::nothrow) DelayTime();
    if (action && action->initWithDuration(duration)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

DelayTime* DelayTime::clone() const { return create(_duration); }
// Waiting has no direction, so the reverse is a plain copy.
DelayTime* DelayTime::reverse() const { return create(_duration); }

// --- MoveBy / MoveTo ----------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the action starts, not when it is created, so two runs of a (10, 0) move carry the
    // node 20 along x.
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    // Overwrites the position on each update; whatever else moved the node in between is lost.
    if (_target) _target->setPosition(_start + _delta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    _end = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance depends on where this node stands at the start, so it is worked out per run and
    // clone passes on _end instead.
    _delta = _end - _start;
}

// --- ScaleTo / ScaleBy --------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return createAutoreleased<ScaleTo>(duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy) {
    _endX = sx;
    _endY = sy;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // Growing from 1 to 3 gives a change of 2, so halfway the scale is 2.
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return createAutoreleased<ScaleBy>(duration, sx, sy);
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _endX, _endY); }

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal, so such a scale has no reverse.
    if (_endX == 0.f || _endY == 0.f) return nullptr;
    return create(_duration, 1.f / _endX, 1.f / _endY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here _endX is a factor, not a goal, so the change set by ScaleTo is replaced. Start 2 with
    // factor 3 gives a change of 4 and ends at 6.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// --- RotateTo / RotateBy ------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, Vec3(0.f, 0.f, degrees), false);
}
RotateTo* RotateTo::create(float duration, const Vec3& degrees) {
    return createAutoreleased<RotateTo>(duration, degrees, true);
}

bool RotateTo::init(float duration, const Vec3& degrees, bool is3D) {
    _end = degrees;
    _is3D = is3D;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    // Choosing the overload by _is3D keeps a flat rotation flat, so the copy still leaves x and y
    // alone.
    return _is3D ? create(_duration, _end) : create(_duration, _end.z);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation3D();
    // Turning from 350 to 10 goes forward by 20 and ends at 370, the same facing as 10. Flat
    // rotations leave the x and y changes at 0.
    _delta = Vec3(_is3D ? shortestTurn(_start.x, _end.x) : 0.f, _is3D ? shortestTurn(_start.y, _end.y) : 0.f,
                  shortestTurn(_start.z, _end.z));
}

void RotateTo::update(float t) { turnPartWay(_target, _start, _delta, _is3D, t); }

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, Vec3(0.f, 0.f, degrees), false);
}
RotateBy* RotateBy::create(float duration, const Vec3& degrees) {
    return createAutoreleased<RotateBy>(duration, degrees, true);
}

bool RotateBy::init(float duration, const Vec3& degrees, bool is3D) {
    // Used as given, without shortening: 720 spins the node round twice.
    _delta = degrees;
    _is3D = is3D;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return _is3D ? create(_duration, _delta) : create(_duration, _delta.z); }

RotateBy* RotateBy::reverse() const {
    return _is3D ? create(_duration, _delta * -1.f) : create(_duration, -_delta.z);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation3D();
}

void RotateBy::update(float t) { turnPartWay(_target, _start, _delta, _is3D, t); }

// --- Fades --------------------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    // From 0 to 255 at halfway is 127.5, which rounds to 128.
    if (_target) _target->setOpacity(toByte(_from + (static_cast<float>(_to) - _from) * t));
}

FadeIn* FadeIn::create(float duration) {
    // Fades up from the opacity the node has at the start; it does not first drop to 0.
    return createAutoreleased<FadeIn>(duration, 255);
}
FadeIn* FadeIn::clone() const { return create(_duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, 0);
}
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// --- Tints --------------------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, Color3B(r, g, b));
}
TintTo* TintTo::create(float duration, const Color3B& color) { return createAutoreleased<TintTo>(duration, color); }

bool TintTo::init(float duration, const Color3B& color) {
    _to = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    // Each channel moves on its own: 200 towards 100 is 150 at halfway.
    auto mix = [t](uint8_t a, uint8_t b) { return toByte(a + (static_cast<float>(b) - a) * t); };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    _dr = dr;
    _dg = dg;
    _db = db;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const { return create(_duration, _dr, _dg, _db); }
TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(_duration, static_cast<int16_t>(-_dr), static_cast<int16_t>(-_dg), static_cast<int16_t>(-_db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    // Sums are clamped, so 200 plus 100 stops at 255; the reverse from there ends at 155, not at
    // 200.
    _target->setColor(Color3B(toByte(_from.r + _dr * t), toByte(_from.g + _dg * t), toByte(_from.b + _db * t)));
}

// --- Jumps --------------------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    // Without at least one hop the init fails.
    if (jumps < 1) return false;
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// The travel is negated but the height is kept, so a reversed jump still arcs the same way.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // Each hop is a parabola over its share of the time, peaking at `height` halfway.
    float hop = std::fmod(t * static_cast<float>(_jumps), 1.f);
    // An overshooting ease can pass 1; the node then follows the straight line without starting
    // another hop.
    if (t >= 1.f) hop = 0.f;
    // hop * (1 - hop) peaks at 0.25, hence the factor 4. With 2 jumps of height 80, t = 0.25 gives
    // hop 0.5 and a lift of 80.
    float lift = _height * 4.f * hop * (1.f - hop);
    _target->setPosition(_start + Vec2(_delta.x * t, _delta.y * t + lift));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    _end = position;
    // The travel stays zero until startWithTarget knows the node's position.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

JumpTo* JumpTo::clone() const { return create(_duration, _end, _height, _jumps); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _end - _start;
}

// --- Blink --------------------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) { return createAutoreleased<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks) {
    if (blinks < 1) return false;
    _blinks = blinks;
    return initWithDuration(duration);
}

Blink* Blink::clone() const { return create(_duration, _blinks); }
Blink* Blink::reverse() const { return create(_duration, _blinks); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Saved so that stop can put it back, whether the blinking ran out or was cut short.
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // Has to come before the base stop, after which _target can no longer be used.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    // At the end nothing is changed here; the final visibility comes from stop.
    if (!_target || t >= 1.f) return;
    float slice = 1.f / static_cast<float>(_blinks);
    // Each slice is hidden first and shown after its midpoint. With 2 blinks a slice is 0.5, so
    // the node is hidden up to 0.25 and visible from there until 0.5.
    _target->setVisible(std::fmod(t, slice) > slice * 0.5f);
}

// --- TargetedAction -----------------------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return nullptr;
    return createAutoreleased<TargetedAction>(target, action);
}

TargetedAction::~TargetedAction() {
    if (_action) _action->release();
    if (_forced) _forced->release();
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    // Both arguments must be non-null; create checks them. The forced node is retained, so it
    // outlives this action even if it leaves the scene.
    target->retain();
    action->retain();
    if (_forced) _forced->release();
    if (_action) _action->release();
    _forced = target;
    _action = action;
    return initWithDuration(action->getDuration());
}

// The copy acts on the same forced node, but through its own inner action.
TargetedAction* TargetedAction::clone() const { return create(_forced, _action->clone()); }

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* r = _action->reverse();
    return r ? create(_forced, r) : nullptr;
}

// The inner action decides, so a wrapped Sequence is done only when its last child is.
bool TargetedAction::isDone() const { return _action->isDone(); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // This action is bound to the node it runs on, while the inner one works on the forced node.
    _action->startWithTarget(_forced);
}

void TargetedAction::stop() {
    if (_action->getTarget()) _action->stop();
    ActionInterval::stop();
}

void TargetedAction::step(float dt) {
    _elapsed += static_cast<double>(dt);
    _stepped = true;
    // The inner action receives the raw time span and keeps its own clock.
    _action->step(dt);
}

void TargetedAction::update(float t) { _action->update(t); }

}  // namespace eng
