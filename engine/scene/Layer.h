// A full-window node that a screen or popup derives from; carries the touch and key handler hooks.
#pragma once

#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

// Content size is the design size. `position` places the bottom-left corner whatever the anchor, while scale
// and rotation pivot about the anchor (the centre by default): moving the anchor makes the layer zoom about
// another point without moving it.
class Layer : public Node {
public:
    ENG_CREATE_FUNC(Layer)
    Layer();
    bool init() override;

    // Handlers a screen can hand to its listeners (for example `listener->onTouchesBegan` forwarding to them).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

    // Registers an all-at-once listener on this layer that calls the onTouches* virtuals; returns it.
    EventListenerTouchAllAtOnce* addMultiTouchListener();
};

}  // namespace eng
