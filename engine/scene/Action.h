// Base classes of everything a node can run over time: actions, timed (interval) actions, instant actions.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Life of an action: `startWithTarget` when it starts, then one `step(dt)` per frame until `isDone`, then
// `stop`. `update(t)` applies the action at progress t (0..1; easing may go slightly beyond).
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, auto-released copy that has not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one (auto-released), or null when there is none.
    virtual Action* reverse() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Ends the action; after it the action has no target.
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    // The node the action was run on (kept after stop).
    Node* getOriginalTarget() const { return _originalTarget; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    virtual std::string getDescription() const;

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a known length (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float _duration = 0.f;
};

// An action that runs for a duration. Its time counts from the first frame after it starts: a 1 s action
// stepped at 1/60 s reaches t = 1 on its 60th step. A duration of 0 completes on its first step.
// Game code derives from it: override `update` (and `startWithTarget` / `stop` when needed, calling the base),
// `clone` and `reverse`.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    double getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    // How close to the end counts as the end (absorbs the rounding of summed frame times).
    static constexpr double kTimeEpsilon = 1e-6;

protected:
    double _elapsed = 0.0;
    bool _stepped = false;
};

// An action that does its work in one step (show, hide, call a function...).
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    bool _done = false;
};

}  // namespace eng
