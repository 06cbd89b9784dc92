// Pans a node with one finger and zooms it with two, keeping the node's bounding part over the window.
// An invisible layer that receives the touches itself; it moves and scales only the node it controls.
#pragma once

#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/base/Types.h"

class EXZoomController : public eng::Layer {
public:
    // Null when the layer cannot be initialised. The controller must be added to the running scene to
    // receive touches.
    static EXZoomController* controllerWithNode(eng::Node* node);

    void setBoundingRect(const eng::Rect& rect);
    eng::Rect getBoundingRect() const;
    void setWindowRect(const eng::Rect& rect);
    eng::Rect getWindowRect() const;

    // The nearest position of the node that keeps the bounding part covering the window.
    eng::Vec2 boundPos(eng::Vec2 p) const;
    // Moves the node so that its point pt travels `damping` of the way to the window centre.
    void centerOnPoint(eng::Vec2 pt, float damping);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) override;

    eng::Node* getNode() const { return _node; }
    int getTouchCount() const { return _touchCount; }
    int getTwoFingerCount() const { return _twoFingerCount; }
    eng::Vec2 getAnchor() const { return _anchor; }
    eng::Vec2 getTouchStart() const { return _touchStart; }

    float zoomInLimit = 1.0f;
    float zoomOutLimit = 0.5f;
    bool centerOnPinch = true;
    float pinchDamping = 0.4f;
    bool touchesDisabled = false;

protected:
    bool initWithNode(eng::Node* node);

private:
    eng::Node* _node = nullptr;
    eng::Vec2 _boundBottomLeft{0.0f, 0.0f};
    eng::Vec2 _boundTopRight{0.0f, 0.0f};
    eng::Vec2 _winBottomLeft{0.0f, 0.0f};
    eng::Vec2 _winTopRight{0.0f, 0.0f};
    int _touchCount = 0;
    int _twoFingerCount = 0;
    eng::Vec2 _touchStart{0.0f, 0.0f};
    eng::Vec2 _lastPoint{0.0f, 0.0f};
    eng::Vec2 _anchor{0.0f, 0.0f};
    float _gestureScale = 1.0f;  // the node's scale when the gesture began
};
