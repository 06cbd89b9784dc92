/*
 * Turns touch points and key presses into calls on registered listeners, and tracks each live
 * touch from its begin to its end or cancel. A dispatch first takes an ordered snapshot: negative
 * fixed priorities, then listeners of scene nodes from the top of the drawing down, then positive
 * fixed priorities. A touch goes to the one-by-one listeners first, and what they leave
 * unswallowed goes on to the all-at-once listeners. Handlers may add or remove listeners or
 * dispatch again: the depth counter `_dispatching` makes a removal only unregister the listener,
 * and the outermost dispatch drops it from the list.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

// Gives every node of the tree its place in drawing order, as `Node::visit` walks it.
void rankDrawOrder(Node* node, std::unordered_map<const Node*, uint64_t>& rank, uint64_t& next) {
    // Sorting must come first: the loop below stops at the first child whose local z is not
    // negative. With children at z -1, 0 and 2 and `next` at 1, the ranks are 1 for the z -1
    // child, 2 for the node itself, then 3 and 4.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rankDrawOrder(children[i], rank, next);
    rank[node] = next++;
    for (; i < children.size(); ++i) rankDrawOrder(children[i], rank, next);
}

// The new listener belongs to the autorelease pool, so one that is never added to a dispatcher, or
// retained elsewhere, goes when the pool drains. Returns null when the allocation fails.
template <class T>
T* makeListener() {
    T* listener = new (std::nothrow) T();
    if (listener) listener->autorelease();
    return listener;
}

}  // namespace

Touch::Touch(int id, const Vec2& location) : _id(id), _location(location), _previous(location), _start(location) {}

// The old location is saved before it is overwritten, while the start stays as constructed. A
// touch begun at (10, 10) and moved to (12, 10) and then (15, 10) has previous (12, 10) and start
// (10, 10).
void Touch::moveTo(const Vec2& location) {
    _previous = _location;
    _location = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return makeListener<EventListenerTouchOneByOne>(); }
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return makeListener<EventListenerTouchAllAtOnce>();
}
EventListenerKeyboard* EventListenerKeyboard::create() { return makeListener<EventListenerKeyboard>(); }

EventDispatcher::EventDispatcher() = default;

// Releases the listeners and also the touches still down, whose end or cancel never arrived.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (auto& [id, touch] : _touches) touch->release();
    _touches.clear();
}

// Does nothing for a listener that is already registered, so a listener has one node or one
// priority at a time. The node is not retained here, and sorting reads it later, so its listeners
// must be removed before it is freed.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_order = _nextOrder++;
    _listeners.push_back(listener);
}

// Priority 0 is refused because it marks scene-graph listeners; a fixed listener must sort clearly
// before them (negative) or after them (positive).
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || priority == 0 || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_order = _nextOrder++;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    listener->_registered = false;
    listener->_node = nullptr;
    // Forgets claimed touches, so a listener that is added again does not receive moves of a touch
    // it took in its earlier registration.
    if (auto* oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(listener)) oneByOne->_claimed.clear();
    // During a dispatch the entry stays in the list with its reference, and `purgeRemoved` takes
    // it out later. The cleared `_registered` already keeps it from being called.
    if (_dispatching > 0) {
        _removedWhileDispatching = true;
        return;
    }
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it != _listeners.end()) {
        _listeners.erase(it);
        // Gives back the reference taken when the listener was added. This may free the listener,
        // so nothing may touch it afterwards.
        listener->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // Matches are collected first because outside a dispatch `removeEventListener` erases from
    // `_listeners`, which would invalidate a loop running over it.
    std::vector<EventListener*> matching;
    for (EventListener* l : _listeners)
        if (l->_registered && l->_node == node) matching.push_back(l);
    for (EventListener* l : matching) removeEventListener(l);
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
    // Works on a copy, since each removal may erase from `_listeners`.
    std::vector<EventListener*> all(_listeners);
    for (EventListener* l : all) removeEventListener(l);
}

std::vector<EventListener*> EventDispatcher::getListenersForTarget(const Node* node) const {
    std::vector<EventListener*> out;
    for (EventListener* l : _listeners)
        if (l->_registered && l->_node == node) out.push_back(l);
    return out;
}

void EventDispatcher::purgeRemoved() {
    if (!_removedWhileDispatching) return;
    _removedWhileDispatching = false;
    // Entries leave the list before any is released, so whatever a listener's destruction sets off
    // finds no dying listener in `_listeners`.
    std::vector<EventListener*> dropped;
    std::erase_if(_listeners, [&](EventListener* l) {
        if (l->_registered) return false;
        dropped.push_back(l);
        return true;
    });
    for (EventListener* l : dropped) l->release();
}

std::vector<EventListener*> EventDispatcher::listenersInOrder(EventListener::Type type) {
    std::vector<EventListener*> negative, graph, positive;
    for (EventListener* l : _listeners) {
        if (!l->_registered || l->_type != type) continue;
        if (l->_node)
            graph.push_back(l);
        else
            (l->_fixedPriority < 0 ? negative : positive).push_back(l);
    }
    // Among equal fixed priorities the listener added first is called first, the opposite of the
    // rule for listeners on one node.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority : a->_order < b->_order;
    };
    std::sort(negative.begin(), negative.end(), byPriority);
    std::sort(positive.begin(), positive.end(), byPriority);

    if (!graph.empty()) {
        std::unordered_map<const Node*, uint64_t> rank;
        // Ranks start at 1 so that 0 can mean "not in the running scene". Without a running scene
        // the map stays empty and every scene-graph listener is dropped below.
        uint64_t next = 1;
        Scene* running = Director::getInstance()->getRunningScene();
        if (running) rankDrawOrder(running, rank, next);
        // Listeners of nodes outside the running scene get rank 0 and are skipped when dispatching.
        auto rankOf = [&](const EventListener* l) {
            auto it = rank.find(l->_node);
            return it == rank.end() ? uint64_t(0) : it->second;
        };
        // Top of the drawing first: higher global z, then later in tree order; among listeners of one node,
        // the one added last.
        std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            // Global z outweighs tree order: a node at global z 5 with rank 2 comes before one at
            // global z 0 with rank 40.
            float za = a->_node->getGlobalZOrder(), zb = b->_node->getGlobalZOrder();
            if (za != zb) return za > zb;
            uint64_t ra = rankOf(a), rb = rankOf(b);
            if (ra != rb) return ra > rb;
            return a->_order > b->_order;
        });
        std::erase_if(graph, [&](const EventListener* l) { return rankOf(l) == 0; });
    }

    std::vector<EventListener*> ordered;
    ordered.reserve(negative.size() + graph.size() + positive.size());
    ordered.insert(ordered.end(), negative.begin(), negative.end());
    ordered.insert(ordered.end(), graph.begin(), graph.end());
    ordered.insert(ordered.end(), positive.begin(), positive.end());
    return ordered;
}

// Asked again right before a handler runs, because an earlier handler in the same dispatch may
// have removed or disabled the listener, or paused or detached its node. Fixed-priority listeners
// have no node and need only be registered and enabled.
bool EventDispatcher::reachable(const EventListener* listener) const {
    if (!listener->_registered || !listener->_enabled) return false;
    const Node* node = listener->_node;
    if (!node) return true;
    if (!node->isRunning() || node->isPaused()) return false;
    Director* director = Director::getInstance();
    return director->getRunningScene() && node->getRoot() == director->getRunningScene();
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    std::vector<Touch*> touches;
    for (const TouchPoint& p : points) {
        auto it = _touches.find(p.id);
        if (phase == TouchPhase::BEGAN) {
            // A second begin for an id that is still down is ignored, as is a move, end or cancel
            // for an unknown id below.
            if (it != _touches.end()) continue;
            Touch* touch = new Touch(p.id, p.location);
            // The map keeps the reference that came with `new`, until the touch ends or the
            // dispatcher is destroyed.
            _touches[p.id] = touch;
            touches.push_back(touch);
        } else {
            if (it == _touches.end()) continue;
            it->second->moveTo(p.location);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;
    // Keeps the touches alive to the end of this call even if a handler calls `cancelAllTouches`,
    // which releases the map's references.
    for (Touch* t : touches) t->retain();

    // Disabling stops only the delivery. Touches are still recorded above and dropped below, so
    // the map stays correct when dispatching is enabled again.
    if (_enabled) {
        ++_dispatching;
        // Both orders are fixed before any handler runs, so a listener added by a handler first
        // hears the next event. The retains keep removed listeners valid while the loops still
        // hold them.
        std::vector<EventListener*> oneByOne = listenersInOrder(EventListener::Type::TOUCH_ONE_BY_ONE);
        std::vector<EventListener*> allAtOnce = listenersInOrder(EventListener::Type::TOUCH_ALL_AT_ONCE);
        for (EventListener* l : oneByOne) l->retain();
        for (EventListener* l : allAtOnce) l->retain();

        std::vector<Touch*> unswallowed;
        for (Touch* touch : touches) {
            bool swallowed = false;
            for (EventListener* base : oneByOne) {
                auto* l = static_cast<EventListenerTouchOneByOne*>(base);
                if (!l->_registered) continue;
                bool claimer = std::find(l->_claimed.begin(), l->_claimed.end(), touch) != l->_claimed.end();
                // After the begin, a one-by-one listener hears only of touches it claimed.
                if (phase != TouchPhase::BEGAN && !claimer) continue;
                if (!reachable(l)) {
                    // A claimer that was disabled or left the scene loses the touch quietly.
                    if (claimer && phase != TouchPhase::MOVED) std::erase(l->_claimed, touch);
                    continue;
                }
                // Held in a local because removing the listener inside its handler clears `_node`,
                // and the release below must match this retain.
                Node* node = l->_node;
                if (node) node->retain();
                EventTouch event(phase, {touch});
                event.setCurrentTarget(node);
                bool consumed = false;
                if (phase == TouchPhase::BEGAN) {
                    // A claim needs a handler that returns true and a listener that is still
                    // registered afterwards. One that removes itself in `onTouchBegan` claims
                    // nothing, and so cannot swallow the touch either.
                    if (l->onTouchBegan && l->onTouchBegan(touch, &event) && l->_registered) {
                        l->_claimed.push_back(touch);
                        consumed = true;
                    }
                } else {
                    auto& handler = phase == TouchPhase::MOVED   ? l->onTouchMoved
                                    : phase == TouchPhase::ENDED ? l->onTouchEnded
                                                                 : l->onTouchCancelled;
                    if (handler) handler(touch, &event);
                    if (phase != TouchPhase::MOVED) std::erase(l->_claimed, touch);
                    consumed = true;
                }
                if (node) node->release();
                // Read after the handler: it may have turned swallowing on or off.
                if (consumed && l->isSwallowTouches()) {
                    swallowed = true;
                    break;
                }
                // Stopping the event ends the one-by-one round for this touch without swallowing
                // it, so the all-at-once listeners still receive it.
                if (event.isStopped()) break;
            }
            if (!swallowed) unswallowed.push_back(touch);
        }

        if (!unswallowed.empty()) {
            for (EventListener* base : allAtOnce) {
                auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
                if (!reachable(l)) continue;
                auto& handler = phase == TouchPhase::BEGAN   ? l->onTouchesBegan
                                : phase == TouchPhase::MOVED ? l->onTouchesMoved
                                : phase == TouchPhase::ENDED ? l->onTouchesEnded
                                                             : l->onTouchesCancelled;
                if (!handler) continue;
                Node* node = l->_node;
                if (node) node->retain();
                // All remaining touches travel in one call: if three fingers move and one is
                // swallowed, the handler gets the other two together.
                EventTouch event(phase, unswallowed);
                event.setCurrentTarget(node);
                handler(unswallowed, &event);
                if (node) node->release();
                if (event.isStopped()) break;
            }
        }

        for (EventListener* l : oneByOne) l->release();
        for (EventListener* l : allAtOnce) l->release();
        // A dispatch started from inside a handler returns here with the depth still above 0, and
        // leaves the purge to the outer one.
        if (--_dispatching == 0) purgeRemoved();
    }

    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        for (Touch* touch : touches) {
            // Clears claims the loop above did not reach, for instance when a listener in front
            // swallowed the end. A leftover pointer could match a later `Touch` allocated at the
            // same address.
            for (EventListener* l : _listeners)
                if (auto* o = dynamic_cast<EventListenerTouchOneByOne*>(l)) std::erase(o->_claimed, touch);
            auto it = _touches.find(touch->getId());
            // A nested dispatch may already have dropped this touch, or begun a new one under the
            // same id, so only the very same object is erased and released.
            if (it != _touches.end() && it->second == touch) {
                _touches.erase(it);
                touch->release();
            }
        }
    }
    for (Touch* t : touches) t->release();
}

// Keys have no claiming or swallowing: each reachable listener with a handler is called in order
// until one stops the event.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!_enabled) return;
    ++_dispatching;
    std::vector<EventListener*> ordered = listenersInOrder(EventListener::Type::KEYBOARD);
    for (EventListener* l : ordered) l->retain();
    for (EventListener* base : ordered) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!reachable(l)) continue;
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!handler) continue;
        Node* node = l->_node;
        if (node) node->retain();
        EventKeyboard event(key, pressed);
        event.setCurrentTarget(node);
        handler(key, &event);
        if (node) node->release();
        if (event.isStopped()) break;
    }
    for (EventListener* l : ordered) l->release();
    if (--_dispatching == 0) purgeRemoved();
}

void EventDispatcher::cancelAllTouches() {
    // The points are copied out first because `dispatchTouches` erases from `_touches`. Each touch
    // is cancelled where it last was, so its previous and current locations become equal.
    std::vector<TouchPoint> points;
    for (const auto& [id, touch] : _touches) points.push_back({id, touch->getLocation()});
    dispatchTouches(TouchPhase::CANCELLED, points);
}

}  // namespace eng
