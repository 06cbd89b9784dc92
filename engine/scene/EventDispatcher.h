// Touch and key input: the touch record, the listener kinds, and the dispatcher that hands input to them in
// drawing order (the node drawn on top first).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Node;

// One finger, in design coordinates (origin bottom-left).
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location);
    int getId() const { return _id; }
    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    void moveTo(const Vec2& location);

private:
    int _id;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

enum class KeyCode {
    NONE,
    BACK,  // the phone's back button; the desktop maps Escape and Backspace to it
    MENU,
    ESCAPE,
    BACKSPACE,
    ENTER,
    SPACE,
    TAB,
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
};

// What a handler is told besides the touches / key: which node's listener is being called, and a way to keep
// the event from going any further.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

    // Set by the dispatcher.
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    Node* _currentTarget = nullptr;
    bool _stopped = false;
};

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, const std::vector<Touch*>& touches)
        : Event(Type::TOUCH), _phase(phase), _touches(touches) {}
    TouchPhase getPhase() const { return _phase; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    TouchPhase _phase;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    using KeyCode = eng::KeyCode;
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD };
    Type getType() const { return _type; }
    // A disabled listener gets nothing, and loses any touch it had claimed.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The node whose place in the drawing order sets the priority; null for fixed-priority listeners.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _order = 0;
};

// Each touch goes to the listeners one at a time. `onTouchBegan` returning true claims the touch: the claimer
// then gets its moved / ended / cancelled. With swallowing on (checked after each handler, so a handler may
// switch it), a claimed touch goes no further.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    bool _swallow = false;
    std::vector<Touch*> _claimed;
};

// All touches of one phase at once (the ones not swallowed by a one-by-one listener).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// A point of a touch event fed from outside (the desktop program, input scripts, tests).
struct TouchPoint {
    int id = 0;
    Vec2 location;  // design coordinates, origin bottom-left
};

// Order of delivery: fixed priorities below 0 (lowest first), then scene-graph listeners from the node drawn
// last (on top) to the node drawn first, then fixed priorities above 0. Scene-graph listeners whose node is not
// in the running scene, or is paused, get nothing.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher keeps the listener alive while it is registered. A listener belongs to one place only.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for scene-graph listeners and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    std::vector<EventListener*> getListenersForTarget(const Node* node) const;

    // The global switch: while off, input is dropped.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Feeds one touch phase. Ids are the fingers; a began with a known id, or a move / end of an unknown one,
    // is ignored.
    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(KeyCode key, bool pressed);
    // Cancels every touch in progress (the app going to the background).
    void cancelAllTouches();
    std::size_t getActiveTouchCount() const { return _touches.size(); }

private:
    std::vector<EventListener*> listenersInOrder(EventListener::Type type);
    bool reachable(const EventListener* listener) const;
    void purgeRemoved();

    std::vector<EventListener*> _listeners;
    std::map<int, Touch*> _touches;
    bool _enabled = true;
    int _dispatching = 0;
    bool _removedWhileDispatching = false;
    uint64_t _nextOrder = 0;
};

}  // namespace eng
