#include "engine/nodes/ClippingNode.h"

#include "engine/render/Renderer.h"

#include <new>

namespace eng {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new (std::nothrow) ClippingNode();
    if (!node || !node->init()) {
        delete node;
        return nullptr;
    }
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (stencil) stencil->retain();
    if (_stencil) {
        if (_running) _stencil->onExit();
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil && _running) _stencil->onEnter();
}

// The stencil is not a child, but its actions and timers live with the clipping node.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}
void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}
void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}
void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}
void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

std::string ClippingNode::getDescription() const { return classNameOf(this); }

void ClippingNode::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    if (!_stencil || !_stencil->isVisible()) {
        // Nothing to cut out: an inverted clipper shows everything, a normal one nothing.
        if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const bool inverted = _inverted;
    const float threshold = _alphaThreshold;
    Renderer* r = &renderer;

    // A group keeps stencil, content and reset together when the enclosing queue is sorted. Children with
    // a higher global z sort after the reset inside the group and so draw unclipped.
    renderer.pushGroup(_globalZOrder);
    renderer.addCommand(_globalZOrder, [r, inverted, threshold] { r->pushStencilLayer(inverted, threshold); });
    const float previous = renderer.getStencilThreshold();
    renderer.setStencilThreshold(threshold < 1.f ? threshold : 1.f);
    _stencil->visit(renderer, transform, parentFlags);
    renderer.setStencilThreshold(previous);
    renderer.addCommand(_globalZOrder, [r] { r->beginStencilContent(); });
    Node::visit(renderer, parentTransform, parentFlags);
    renderer.addCommand(_globalZOrder, [r] { r->popStencilLayer(); });
    renderer.popGroup();
}

} // namespace eng
