// Easing: wraps a timed action and reshapes its progress curve.
#pragma once

#include "engine/scene/Action.h"

namespace eng {

// Base of every ease; game code may derive and override `ease`.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    // Returns false for null and leaves the ease as it was. The duration is read from the inner
    // action here, so a change to the inner's duration afterwards does not reach the ease.
    bool initWithAction(ActionInterval* inner);
    // Borrowed, and null until initWithAction has succeeded; retain it to keep it longer than the
    // ease.
    ActionInterval* getInnerAction() const { return _inner; }
    // Takes the ease's progress and returns the progress for the inner action. An override that
    // does not return 1 at 1 leaves an inner move short of, or past, its end point.
    virtual float ease(float t) const = 0;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // A clone wraps its own copy of the inner action, so original and clone can run on different
    // nodes at once.
    ActionEase* clone() const override = 0;
    // May return null, when the inner action cannot be reversed; check before running the result.
    ActionEase* reverse() const override = 0;

protected:
    // Holds one reference, given back in the destructor.
    ActionInterval* _inner = nullptr;
};

// The easing curves, each a plain function of progress; shared with anything else that needs a curve.
namespace easing {
float quadIn(float t);
// Rate 1 is linear; a higher rate starts slower. With rate 2, 0.5 becomes 0.25, the same as
// quadIn.
float powIn(float t, float rate);
// Raises t to 1 / rate, so the rate must not be 0.
float powOut(float t, float rate);
float powInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// Goes below 0 early on; backOut exceeds 1 late, and backInOut does both. Code that indexes or
// casts with the result must allow for that.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
// The period is measured in progress, so 0.3 means one swing takes three tenths of the run.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
// Defined through bounceOut run backwards: bounceIn(0.5) is 1 - bounceOut(0.5), about 0.234.
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
// Input at or below 0 gives exactly 0; exponentialOut gives exactly 1 from 1 upwards.
float exponentialIn(float t);
float exponentialOut(float t);
}  // namespace easing

// Eases without a parameter: EaseX::create(action).
#define ENG_DECLARE_EASE(Name, Reverse)                       \
    class Name : public ActionEase {                          \
    public:                                                   \
        static Name* create(ActionInterval* inner);           \
        float ease(float t) const override;                   \
        Name* clone() const override;                         \
        ActionEase* reverse() const override;                 \
    };

// Eases with a rate / period: EaseX::create(action, value).
#define ENG_DECLARE_EASE_RATE(Name, Reverse)                  \
    class Name : public ActionEase {                          \
    public:                                                   \
        static Name* create(ActionInterval* inner, float rate = 2.f); \
        float ease(float t) const override;                   \
        Name* clone() const override;                         \
        ActionEase* reverse() const override;                 \
        float getRate() const { return _rate; }               \
    private:                                                  \
        float _rate = 2.f;                                    \
    };

// With the default rate of 2, progress 0.5 becomes 0.25 under EaseIn and about 0.707 under
// EaseOut.
ENG_DECLARE_EASE_RATE(EaseIn, EaseOut)
ENG_DECLARE_EASE_RATE(EaseOut, EaseIn)
ENG_DECLARE_EASE_RATE(EaseInOut, EaseInOut)
ENG_DECLARE_EASE(EaseSineIn, EaseSineOut)
ENG_DECLARE_EASE(EaseSineOut, EaseSineIn)
ENG_DECLARE_EASE(EaseSineInOut, EaseSineInOut)
ENG_DECLARE_EASE(EaseBackIn, EaseBackOut)
ENG_DECLARE_EASE(EaseBackOut, EaseBackIn)
ENG_DECLARE_EASE(EaseBackInOut, EaseBackInOut)
ENG_DECLARE_EASE(EaseBounceIn, EaseBounceOut)
ENG_DECLARE_EASE(EaseBounceOut, EaseBounceIn)
ENG_DECLARE_EASE(EaseBounceInOut, EaseBounceInOut)
ENG_DECLARE_EASE(EaseExponentialIn, EaseExponentialOut)
ENG_DECLARE_EASE(EaseExponentialOut, EaseExponentialIn)

// Elastic eases take an optional period (0.3 by default).
#define ENG_DECLARE_EASE_ELASTIC(Name)                                   \
    class Name : public ActionEase {                                     \
    public:                                                              \
        static Name* create(ActionInterval* inner, float period = 0.3f); \
        float ease(float t) const override;                              \
        Name* clone() const override;                                    \
        ActionEase* reverse() const override;                            \
    private:                                                             \
        float _period = 0.3f;                                            \
    };

ENG_DECLARE_EASE_ELASTIC(EaseElasticIn)
ENG_DECLARE_EASE_ELASTIC(EaseElasticOut)
ENG_DECLARE_EASE_ELASTIC(EaseElasticInOut)

#undef ENG_DECLARE_EASE
#undef ENG_DECLARE_EASE_RATE
#undef ENG_DECLARE_EASE_ELASTIC

}  // namespace eng
