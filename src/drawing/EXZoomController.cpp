/*
 * Turns one-finger drags and two-finger pinches into a new position and scale for a node it does
 * not own. A began call records the start point, the grabbed point of the node and the scale;
 * moved calls then pan or zoom, and the ended call closes the gesture and reports a changed zoom.
 * Every position set here first goes through boundPos, which works from the bounding and window
 * rectangles. While touchesDisabled is true the handlers return at once and change nothing.
 */
#include "drawing/EXZoomController.h"

#include <new>

#include "app/GameEvents.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

// A one-finger drag pans only once it has drifted this far sideways from where the finger came down,
// so a tap or a vertical stroke never shifts the picture.
constexpr float kPanDrift = 10.0f;

} // namespace

EXZoomController* EXZoomController::controllerWithNode(eng::Node* node) {
    auto* controller = new (std::nothrow) EXZoomController();
    if (controller && controller->initWithNode(node)) {
        controller->autorelease();
        return controller;
    }
    delete controller;
    return nullptr;
}

bool EXZoomController::initWithNode(eng::Node* node) {
    if (!node || !eng::Layer::init()) return false;
    // A plain pointer with no retain, so the node must outlive the controller.
    _node = node;
    const eng::Size content = node->getContentSize();
    // Until the setters are called, the node's whole content has to cover the whole window.
    _boundBottomLeft = eng::Vec2{0.0f, 0.0f};
    _boundTopRight = eng::Vec2{content.width, content.height};
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    _winBottomLeft = eng::Vec2{0.0f, 0.0f};
    _winTopRight = eng::Vec2{win.width, win.height};

    // Cancelled touches reach the layer's own handler, which ignores them.
    if (!addMultiTouchListener()) return false;
    return true;
}

void EXZoomController::setBoundingRect(const eng::Rect& rect) {
    _boundBottomLeft = rect.origin;
    _boundTopRight = eng::Vec2{rect.origin.x + rect.size.width, rect.origin.y + rect.size.height};
}

eng::Rect EXZoomController::getBoundingRect() const {
    return eng::Rect{_boundBottomLeft,
                     eng::Size{_boundTopRight.x - _boundBottomLeft.x, _boundTopRight.y - _boundBottomLeft.y}};
}

void EXZoomController::setWindowRect(const eng::Rect& rect) {
    _winBottomLeft = rect.origin;
    _winTopRight = eng::Vec2{rect.origin.x + rect.size.width, rect.origin.y + rect.size.height};
}

eng::Rect EXZoomController::getWindowRect() const {
    return eng::Rect{_winBottomLeft, eng::Size{_winTopRight.x - _winBottomLeft.x, _winTopRight.y - _winBottomLeft.y}};
}

// With both rectangles starting at 0, the upper limit keeps a gap from opening at the window's
// left or bottom and the lower limit does so at its right or top. For a node and window 768 wide,
// anchor 0.5 and scale 2, cx is -384 and x may run from -384 to 384; at scale 1 both limits are 0
// and the node cannot move.
eng::Vec2 EXZoomController::boundPos(eng::Vec2 p) const {
    const float s = _node->getScale();
    const eng::Size size = _node->getContentSize();
    const eng::Vec2 anchor = _node->getAnchorPoint();
    // Scaling pivots about the anchor, which shifts where the node's origin lands.
    const float cx = size.width * anchor.x * (1.0f - s);
    const float cy = size.height * anchor.y * (1.0f - s);

    const float upperX = s * _boundBottomLeft.x + _winBottomLeft.x - cx;
    const float lowerX = _winTopRight.x - s * _boundTopRight.x - cx;
    if (p.x > upperX)
        p.x = upperX;
    else if (p.x < lowerX)
        p.x = lowerX;

    const float upperY = s * _boundBottomLeft.y + _winBottomLeft.y - cy;
    const float lowerY = _winTopRight.y - s * _boundTopRight.y - cy;
    if (p.y > upperY)
        p.y = upperY;
    else if (p.y < lowerY)
        p.y = lowerY;
    return p;
}

void EXZoomController::centerOnPoint(eng::Vec2 pt, float damping) {
    // Positions are set in the parent's coordinates, so the point is taken there by way of the
    // world. With the point at x 500, the centre at 384 and damping 0.4, the node shifts by -46.4.
    eng::Vec2 inParent = _node->convertToWorldSpace(pt);
    if (eng::Node* parent = _node->getParent()) inParent = parent->convertToNodeSpace(inParent);
    const eng::Vec2 centre{(_winBottomLeft.x + _winTopRight.x) * 0.5f, (_winBottomLeft.y + _winTopRight.y) * 0.5f};
    const eng::Vec2 pos = _node->getPosition();
    const eng::Vec2 moved{pos.x + (centre.x - inParent.x) * damping, pos.y + (centre.y - inParent.y) * damping};
    _node->setPosition(boundPos(moved));
}

void EXZoomController::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touchesDisabled || touches.empty()) return;
    _lastPoint = _touchStart = convertToNodeSpace(touches[0]->getLocation());
    // The count goes up once per call, however many touches the call carries, and the first call
    // of a gesture fixes the scale that the end compares with.
    if (_touchCount++ == 0) _gestureScale = _node->getScale();
    if (touches.size() == 1)
        _anchor = _node->convertToNodeSpace(touches[0]->getLocation());
    else
        ++_twoFingerCount;
}

void EXZoomController::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touchesDisabled || touches.empty()) return;
    const eng::Vec2 here = convertToNodeSpace(touches[0]->getLocation());
    const float drift = here.x - _touchStart.x;

    if (touches.size() == 2 && _touchCount == 2) {
        const float now = touches[0]->getLocation().distance(touches[1]->getLocation());
        const float before = touches[0]->getPreviousLocation().distance(touches[1]->getPreviousLocation());
        // Two fingers that were on the same spot give no ratio to scale by.
        if (!(before > 0.0f)) return;
        float scale = _node->getScale() * now / before;
        if (scale > zoomInLimit)
            scale = zoomInLimit;
        else if (scale < zoomOutLimit)
            scale = zoomOutLimit;
        _node->setScale(scale);
        if (centerOnPinch)
            centerOnPoint(_anchor, pinchDamping);
        else
            _node->setPosition(boundPos(_node->getPosition()));
    } else if (touches.size() == 1 && _touchCount == 1) {
        if (drift <= kPanDrift && drift >= -kPanDrift) return;
        const eng::Vec2 inNode = _node->convertToNodeSpace(touches[0]->getLocation());
        // The gap between finger and grabbed point is in node units; the scale turns it into
        // parent units and the damping takes a part of it. At scale 2 and damping 0.4, a gap of 10
        // moves the node 8 of the 20 units, and later moves close in on the rest.
        const float k = pinchDamping * _node->getScale();
        const eng::Vec2 pos = _node->getPosition();
        _node->setPosition(boundPos(eng::Vec2{pos.x + (inNode.x - _anchor.x) * k, pos.y + (inNode.y - _anchor.y) * k}));
    }
    _lastPoint = here;
}

void EXZoomController::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touchesDisabled) return;
    if (!touches.empty()) _lastPoint = convertToNodeSpace(touches[0]->getLocation());
    // A pinch that changed the zoom says where it left it.
    if (_touchCount == 2 && _node->getScale() != _gestureScale) {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%g", static_cast<double>(_node->getScale()));
        GameEvent("zoom", {{"scale", scale}});
    }
    // Any ended call closes the gesture: a finger still down moves nothing until the next began
    // call.
    _touchCount = 0;
}
