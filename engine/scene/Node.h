// The scene-graph node: a place in the tree, a transform, looks (opacity, colour, visibility), and the node's
// own actions, timers and event listeners, which stop when it leaves the tree for good.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class Renderer;
class Touch;
class Scene;

// Flags passed down `visit`: what changed above this node since the last frame.
enum NodeFlags : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1u << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
};

// Repeat count meaning "until unscheduled".
constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Class name without namespace (e.g. "MainScreen"); used by the trace and the debugger.
    virtual std::string getDescription() const;

    // --- tree -------------------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // `cleanup` stops the child's actions and timers (and those of its subtree).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In insertion order until the next draw sorts them by local z-order.
    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The top of the tree this node hangs in (itself when it has no parent).
    Node* getRoot() const;
    // Moves the child to a new local z; among equal z it goes after the others.
    virtual void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Draw order across the whole scene: higher global z draws later, whatever the tree says.
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // --- geometry ---------------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }
    // Normalised (0..1) pivot for scale and rotation; for ordinary nodes also the point placed at `position`.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // Layers and scenes: `position` places the bottom-left corner whatever the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale; meaningful as "the" scale when both axes agree.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation3D.z; }
    // Degrees about x, y and z (z is the same angle as `setRotation`).
    virtual void setRotation3D(const Vec3& degrees);
    const Vec3& getRotation3D() const { return _rotation3D; }

    // Only sprites show a flip; the flags live here so that flip actions work on any node.
    virtual void setFlippedX(bool flipped) { _flippedX = flipped; }
    virtual void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // Rectangle (0, 0, content size) carried into the parent's space (the axis-aligned box around it).
    Rect getBoundingBox() const;

    const Mat4& getNodeToParentTransform() const;
    Mat4 getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- looks ------------------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    // When on, children draw with this node's opacity / colour multiplied into theirs. Off by default.
    void setCascadeOpacityEnabled(bool on) { _cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool on) { _cascadeColor = on; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    // What the node draws with: its own values times the cascading parents'. Brought up to date by `visit`.
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }

    // --- drawing ----------------------------------------------------------------------------------------
    // Children with negative local z, then the node's own `draw`, then the other children.
    virtual void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Queues this node's own drawing with the renderer; nothing for a plain node.
    virtual void draw(Renderer& renderer, const Mat4& transform, uint32_t flags);

    // --- life cycle -------------------------------------------------------------------------------------
    // Called when the node joins / leaves the running tree; overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and timers of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Running, and no transition into its scene is still under way (input reaches it).
    bool isTransitionFinished() const { return _running && _transitionFinished; }

    // --- actions ----------------------------------------------------------------------------------------
    // Starts the action on this node; it first advances at the next frame. Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- timers -----------------------------------------------------------------------------------------
    // The callback gets the time since its last call. A timer with an existing key replaces it.
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    // Fires `repeat + 1` times (or forever with REPEAT_FOREVER): first after `delay` (or after `interval` when
    // delay is 0), then every `interval`. An interval of 0 fires every frame.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls `update(dt)` every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt);

    // Holds / releases this node's actions, timers and event listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }

protected:
    // Demangled, namespace-free class name of any node; what the `scene` / `layer` trace lines print.
    static std::string classNameOf(const Node* node);
    void updateDisplayedLooks(const Node* parent);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void insertChild(Node* child, int localZOrder);
    void markTransformDirty() {
        _transformDirty = true;
        _transformUpdated = true;
    }

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderChildDirty = false;
    int _localZOrder = 0;
    float _globalZOrder = 0.f;
    uint64_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;

    Vec2 _position;
    float _positionZ = 0.f;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    Vec3 _rotation3D;
    bool _flippedX = false;
    bool _flippedY = false;

    bool _visible = true;
    uint8_t _opacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _color;
    Color3B _displayedColor;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    bool _running = false;
    bool _paused = false;
    bool _transitionFinished = false;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    // Set when the transform changed since the last visit, so children know to recompute.
    bool _transformUpdated = true;
    Mat4 _modelViewTransform;
};

}  // namespace eng
