/*
 * Bends the progress of a wrapped action through a curve. ActionEase owns the inner action, starts
 * and stops it along with itself, and on update hands it ease(t) instead of t. The easing
 * functions hold the arithmetic, and the macros at the end stamp out create, ease, clone and
 * reverse for each concrete ease. initWithAction must succeed before an ease is started, since the
 * other methods use _inner unchecked.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace eng {

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    // Retain comes before release so that passing the current inner action again does not free it.
    inner->retain();
    if (_inner) _inner->release();
    _inner = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action has no target if it was not started or was already stopped on its own.
    if (_inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

// The curve may leave 0..1 midway: backIn(0.5) is about -0.088, so an inner move first backs away
// from its goal.
void ActionEase::update(float t) { _inner->update(ease(t)); }

namespace easing {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float quadIn(float t) { return t * t; }
float powIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of powIn at the same rate: with rate 2, 0.25 becomes 0.5, and powIn turns 0.5 back
// into 0.25.
float powOut(float t, float rate) { return std::pow(t, 1.f / rate); }
float powInOut(float t, float rate) {
    // Doubling gives each half its own 0..1 run. With rate 2, 0.25 yields 0.125 and 0.75 yields
    // 0.875; both halves meet at 0.5.
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}
float sineIn(float t) { return 1.f - std::cos(t * kPi * 0.5f); }
float sineOut(float t) { return std::sin(t * kPi * 0.5f); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.f); }
// Negative until t reaches overshoot / (overshoot + 1), about 0.63, then climbs to 1.
float backIn(float t) { return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot); }
float backOut(float t) {
    // Shifting t to -1..0 mirrors backIn, so this curve passes 1 before settling: 0.5 gives about
    // 1.088.
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}
float backInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * (t * t * ((s + 1.f) * t - s));
    t -= 2.f;
    return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}
float elasticIn(float t, float period) {
    // The ends are pinned because the exponential term alone only comes close to 0, not onto it.
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    // A quarter-period shift puts the sine at -1 when the shifted t is 0, which makes the curve
    // arrive at exactly 1. The period is a divisor and must not be 0.
    float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * kPi * 2.f / period);
}
float elasticOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPi * 2.f / period) + 1.f;
}
float elasticInOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    float s = period / 4.f;
    // Now -1..1; at 0 both branches give 0.5, so the halves join without a jump.
    t = t * 2.f - 1.f;
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * kPi * 2.f / period);
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPi * 2.f / period) * 0.5f + 1.f;
}
float bounceOut(float t) {
    // 7.5625 is 2.75 squared, so this first parabola reaches 1 at t = 1 / 2.75. Each later arc is
    // shifted to start and end at 1, with low points of 0.75, 0.9375 and 0.984375.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) { return 1.f - bounceOut(1.f - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2.f) * 0.5f;
    return bounceOut(t * 2.f - 1.f) * 0.5f + 0.5f;
}
// At 0 the power would give 2^-10, about 0.001, hence the explicit 0; exponentialOut pins 1 for
// the same reason.
float exponentialIn(float t) { return t <= 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f)); }
float exponentialOut(float t) { return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t); }
}  // namespace easing

// Body of each create. `setup` runs after a successful init and before the action is returned,
// which is where the rate or period is stored.
#define ENG_EASE_CREATE_BODY(Name, setup)            \
    if (!inner) return nullptr;                        \
    Name* action = new (std::nothrow) Name();          \
    if (action && action->initWithAction(inner)) {     \
        setup;                                         \
        action->autorelease();                         \
        return action;                                 \
    }                                                  \
    delete action;                                     \
    return nullptr;

// clone copies the inner action too, because a running action is bound to one target. reverse
// pairs the reversed inner with the mirrored curve, and gives null when the inner action has no
// reverse.
#define ENG_DEFINE_EASE(Name, Reverse, expr)                                           \
    Name* Name::create(ActionInterval* inner) { ENG_EASE_CREATE_BODY(Name, (void)0) } \
    float Name::ease(float t) const { return expr; }                                  \
    Name* Name::clone() const { return create(_inner->clone()); }                     \
    ActionEase* Name::reverse() const {                                               \
        ActionInterval* r = _inner->reverse();                                        \
        return r ? Reverse::create(r) : nullptr;                                      \
    }

// As above, with one value that clone and reverse carry over unchanged.
#define ENG_DEFINE_EASE_PARAM(Name, Reverse, member, expr)                                               \
    Name* Name::create(ActionInterval* inner, float value) {                                            \
        ENG_EASE_CREATE_BODY(Name, action->member = value)                                              \
    }                                                                                                   \
    float Name::ease(float t) const { return expr; }                                                    \
    Name* Name::clone() const { return create(_inner->clone(), member); }                               \
    ActionEase* Name::reverse() const {                                                                 \
        ActionInterval* r = _inner->reverse();                                                          \
        return r ? Reverse::create(r, member) : nullptr;                                                \
    }

// The second name is the class that reverse creates. In-out curves are symmetric about the
// midpoint, so they name themselves.
ENG_DEFINE_EASE_PARAM(EaseIn, EaseOut, _rate, easing::powIn(t, _rate))
ENG_DEFINE_EASE_PARAM(EaseOut, EaseIn, _rate, easing::powOut(t, _rate))
ENG_DEFINE_EASE_PARAM(EaseInOut, EaseInOut, _rate, easing::powInOut(t, _rate))
ENG_DEFINE_EASE(EaseSineIn, EaseSineOut, easing::sineIn(t))
ENG_DEFINE_EASE(EaseSineOut, EaseSineIn, easing::sineOut(t))
ENG_DEFINE_EASE(EaseSineInOut, EaseSineInOut, easing::sineInOut(t))
ENG_DEFINE_EASE(EaseBackIn, EaseBackOut, easing::backIn(t))
ENG_DEFINE_EASE(EaseBackOut, EaseBackIn, easing::backOut(t))
ENG_DEFINE_EASE(EaseBackInOut, EaseBackInOut, easing::backInOut(t))
ENG_DEFINE_EASE(EaseBounceIn, EaseBounceOut, easing::bounceIn(t))
ENG_DEFINE_EASE(EaseBounceOut, EaseBounceIn, easing::bounceOut(t))
ENG_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut, easing::bounceInOut(t))
ENG_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut, easing::exponentialIn(t))
ENG_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn, easing::exponentialOut(t))
ENG_DEFINE_EASE_PARAM(EaseElasticIn, EaseElasticOut, _period, easing::elasticIn(t, _period))
ENG_DEFINE_EASE_PARAM(EaseElasticOut, EaseElasticIn, _period, easing::elasticOut(t, _period))
ENG_DEFINE_EASE_PARAM(EaseElasticInOut, EaseElasticInOut, _period, easing::elasticInOut(t, _period))

}  // namespace eng
