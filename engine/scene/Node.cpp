/*
 * Keeps the scene tree and carries transforms, looks, drawing and life-cycle calls down it. A
 * parent holds one reference on each child, while the child's link back is a plain pointer.
 * Setters just store a value and mark it dirty; the matrix is rebuilt when next asked for, and the
 * child order and displayed looks are settled in visit. Entering the running tree resumes a node's
 * actions and timers, leaving pauses them, and cleanup or destruction removes them. Callbacks may
 * change the tree while it is being walked, so the walks work on retained copies and check parents
 * again.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Trace.h"

namespace eng {
namespace {
// Shared by all parents and raised before use, so a node that was never inserted keeps 0 and a
// later insertion or reorder gets a larger number.
uint64_t nextOrderOfArrival = 0;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }

// Calls `fn` on each child, tolerating children that are removed (and freed) by an earlier call.
template <class Fn>
void forEachChildSafely(const std::vector<Node*>& children, const Node* parent, Fn fn) {
    if (children.empty()) return;
    // The copy keeps the loop valid when fn adds or removes children. Children added meanwhile are
    // not visited here, and one that has left this parent is skipped by the check below.
    std::vector<Node*> copy(children);
    for (Node* child : copy) child->retain();
    for (Node* child : copy)
        if (child->getParent() == parent) fn(child);
    // Released only after the last call, since a call for one child may drop a sibling that is
    // still to come.
    for (Node* child : copy) child->release();
}
}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    for (Node* child : _children) {
        // The link is cut before cleanup so that nothing the child runs can reach a parent that is
        // half destroyed.
        child->_parent = nullptr;
        // A child kept alive by its own running actions must not go on acting for a parent that is gone
        // (a scene dropped during its transition is freed without ever being cleaned up).
        if (child->getReferenceCount() > 1) child->cleanup();
        child->release();
    }
    _children.clear();
    // A node freed without ever leaving a tree through cleanup may still have timers or listeners.
    if (Director* director = Director::peekInstance()) {
        // The scheduler, action manager and dispatcher know this node by its bare address, so its
        // entries must go before the memory does. Each pointer is tested because a node may be
        // destroyed when these no longer exist.
        if (Scheduler* s = director->getScheduler()) s->unscheduleAllForTarget(this);
        if (ActionManager* a = director->getActionManager()) a->removeAllActionsFromTarget(this);
        if (EventDispatcher* e = director->getEventDispatcher()) e->removeEventListenersForTarget(this);
    }
}

std::string Node::classNameOf(const Node* node) { return shortClassName(typeid(*node)); }

std::string Node::getDescription() const { return classNameOf(this); }

// --- tree ---------------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->_localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that already has a parent is left where it is, not moved; remove it first, with
    // cleanup false if its actions and timers should survive.
    if (!child || child == this || child->_parent) return;
    child->_tag = tag;
    insertChild(child, localZOrder);
    if (_running) {
        // Logged before onEnter, so this line precedes those of layers added during it. Layers
        // already inside the added subtree get no line here, nor do those in a scene that is not
        // the running one.
        if (Trace::isEnabled() && dynamic_cast<Layer*>(child)) {
            Director* director = Director::peekInstance();
            if (director && getRoot() == director->getRunningScene())
                Trace::line("layer " + classNameOf(child));
        }
        child->onEnter();
        // Must follow onEnter, which resets the finished flag. The parent is checked because
        // onEnter may have taken the child out again.
        if (_transitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    // This reference is given back by detachChild or by the parent's destructor.
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++nextOrderOfArrival;
    // The child's own matrix may still be cached, but its ancestors are new, so the next visit has
    // to report a change to the subtree.
    child->_transformUpdated = true;
    _children.push_back(child);
    _reorderChildDirty = true;
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Keep the child alive through its exit callbacks, which may drop other references to it.
    child->retain();
    // The exit callbacks and cleanup run while the child is still linked, so they can still use
    // getParent.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The callbacks may have changed the list; find the child again.
    if (index >= _children.size() || _children[index] != child) {
        auto it = std::find(_children.begin(), _children.end(), child);
        index = it == _children.end() ? _children.size() : static_cast<std::size_t>(it - _children.begin());
    }
    // Skipped when a nested call has already detached the child, because that call also gave back
    // the parent's reference.
    if (index < _children.size()) {
        _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
        child->_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, static_cast<std::size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Takes the last child, so nothing has to shift, and tests the list afresh each round because exit
// callbacks may add or remove children.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children.back(), _children.size() - 1, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

// The parent may hold the last reference, so this node may be gone when the call returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match in current list order, which sorting
// can change when tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

Node* Node::getRoot() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    return const_cast<Node*>(node);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh number is given even when z stays the same. With arrivals 1, 2, 3 at equal z,
    // reordering the first makes it 4, so it draws last. The list itself moves at the next sort.
    child->_orderOfArrival = ++nextOrderOfArrival;
    _reorderChildDirty = true;
}

void Node::setLocalZOrder(int z) {
    // A parent has to learn of the change to sort again; without one the value waits for
    // addChild(child), which reads it.
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // std::sort is not stable, so the arrival number breaks ties and keeps equal z in insertion
    // order.
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

// --- geometry -----------------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    _position = p;
    markTransformDirty();
}

void Node::setPositionZ(float z) {
    _positionZ = z;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // An anchor of (0.5, 0.5) on a 200 x 100 node gives (100, 50).
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float s) {
    // Goes through the virtual per-axis setters, so a subclass overriding those sees uniform
    // scaling too.
    setScaleX(s);
    setScaleY(s);
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotation3D.z = degrees;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
    _rotation3D = degrees;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _position;
    // Position now means the bottom-left corner, so the pivot lies one anchor offset further. A
    // 200 x 100 layer at (10, 20) with a centred anchor pivots at (110, 70); unscaled, its corner
    // lands back on (10, 20).
    if (_ignoreAnchorPointForPosition) origin += anchor;
    Mat4& m = _transform;
    if (_rotation3D.x == 0.f && _rotation3D.y == 0.f) {
        // The common flat case, written out: rotate (clockwise) and scale about the anchor.
        const float radians = -degreesToRadians(_rotation3D.z);
        // The angle is negated to turn clockwise: 90 degrees gives c = 0 and s = -1, so the x axis
        // points down. Zero skips the trigonometry.
        const float c = _rotation3D.z == 0.f ? 1.f : std::cos(radians);
        const float s = _rotation3D.z == 0.f ? 0.f : std::sin(radians);
        m = Mat4();
        m.m[0] = c * _scaleX;
        m.m[1] = s * _scaleX;
        m.m[4] = -s * _scaleY;
        m.m[5] = c * _scaleY;
        // Chosen so that the anchor lands exactly on origin. For a 40 x 20 node at (100, 100),
        // centred and scaled by 2, the offset is 100 - 2 * 20 = 60 and 100 - 2 * 10 = 80.
        m.m[12] = origin.x - (m.m[0] * anchor.x + m.m[4] * anchor.y);
        m.m[13] = origin.y - (m.m[1] * anchor.x + m.m[5] * anchor.y);
        m.m[14] = _positionZ;
    } else {
        m = Mat4::createTranslation(origin.x, origin.y, _positionZ);
        // Only z is negated, to match the flat branch; the x and y angles are used as given.
        m.rotateZ(-degreesToRadians(_rotation3D.z));
        m.rotateY(degreesToRadians(_rotation3D.y));
        m.rotateX(degreesToRadians(_rotation3D.x));
        m.scale(_scaleX, _scaleY);
        m.translate(-anchor.x, -anchor.y);
    }
    // _transformUpdated stays set. A query such as getBoundingBox between a move and the next
    // visit clears this flag, and visit must still learn of the move.
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 m = getNodeToParentTransform();
    // Walks up the live parents instead of using the matrix stored by visit, so the result is
    // right even before the first draw, at a cost that grows with depth.
    for (const Node* p = _parent; p; p = p->_parent) m = p->getNodeToParentTransform() * m;
    return m;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // For a 40 x 20 node with a centred anchor, the node-space point (25, 10) becomes (5, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives a default Vec2, so a caller that must tell it from a real position has to
    // check the pointer itself.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    const Mat4& m = getNodeToParentTransform();
    // All four corners are needed, since rotation or negative scale can make any of them the
    // extreme. A 40 x 20 node turned by 90 degrees gives a 20 x 40 box. Children are not counted.
    const Vec2 corners[4] = {m.transformPoint(Vec2(0.f, 0.f)), m.transformPoint(Vec2(_contentSize.width, 0.f)),
                             m.transformPoint(Vec2(0.f, _contentSize.height)),
                             m.transformPoint(Vec2(_contentSize.width, _contentSize.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- drawing ------------------------------------------------------------------------------------------------

void Node::updateDisplayedLooks(const Node* parent) {
    // Uses the parent's displayed value, so the parent must be updated first, as visit does.
    // Opacity 128 under a displayed 128 gives 128 * 128 / 255 = 64, rounded down. A parent with
    // cascading off also cuts off what its own ancestors pass down.
    if (parent && parent->_cascadeOpacity)
        _displayedOpacity = static_cast<uint8_t>(_opacity * parent->_displayedOpacity / 255);
    else
        _displayedOpacity = _opacity;
    if (parent && parent->_cascadeColor) {
        const Color3B& p = parent->_displayedColor;
        _displayedColor = Color3B(static_cast<uint8_t>(_color.r * p.r / 255), static_cast<uint8_t>(_color.g * p.g / 255),
                                  static_cast<uint8_t>(_color.b * p.b / 255));
    } else {
        _displayedColor = _color;
    }
}

void Node::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Skips the whole subtree. _transformUpdated is not cleared, so a move made while hidden is
    // reported once the node shows again.
    if (!_visible) return;
    uint32_t flags = parentFlags;
    if (_transformDirty || _transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    _modelViewTransform = parentTransform * getNodeToParentTransform();
    _transformUpdated = false;
    updateDisplayedLooks(_parent);

    sortAllChildren();
    std::size_t i = 0;
    // The sort just above puts negative z first. With z of -1, 0 and 2, one child is drawn here,
    // then the node, and the second loop carries on from the same i.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, _modelViewTransform, flags);
}

void Node::draw(Renderer&, const Mat4&, uint32_t) {}

// --- life cycle ---------------------------------------------------------------------------------------------

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the children enter, so a child added by one of their callbacks is entered by
    // addChild at once; the copied list keeps it from being entered twice.
    _running = true;
    forEachChildSafely(_children, this, [](Node* child) { child->onEnter(); });
    // A child's onEnter may have taken this node out of the tree again, in which case its timers
    // and actions must stay held.
    if (_running) resume();
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    forEachChildSafely(_children, this, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely(_children, this, [](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    // Actions and timers are held, not removed, so a node taken out with cleanup false picks them
    // up again when onEnter resumes it.
    pause();
    _running = false;
    forEachChildSafely(_children, this, [](Node* child) { child->onExit(); });
}

void Node::cleanup() {
    // Event listeners are not touched here; the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildSafely(_children, this, [](Node* child) { child->cleanup(); });
}

// --- actions ------------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action started before the node enters the tree, for example in init, is added paused and
    // begins after onEnter resumes the node. The timers below follow the same rule.
    actions()->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }
// Passes no target, unlike the tag versions, which limit the search to this node.
void Node::stopAction(Action* action) { actions()->removeAction(action); }
void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// --- timers -------------------------------------------------------------------------------------------------

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat of 0 means a single call, as the count is repeat + 1.
    scheduler()->schedule(callback, this, 0.f, 0, delay, !_running || _paused, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(callback, this, interval, repeat, delay, !_running || _paused, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.f, REPEAT_FOREVER, 0.f, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda reaches the subclass's update through the virtual call; its bare this holds
    // because the destructor unschedules the node.
    scheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !_running || _paused);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

void Node::update(float) {}

void Node::pause() {
    // The flag also makes actions and timers added from now on start held.
    _paused = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resume() {
    // onEnter calls this too, so a pause made before the node enters the tree does not last past
    // entering.
    _paused = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

}  // namespace eng
