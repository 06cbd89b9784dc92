/*
 * Fills a rectangle with one colour by drawing a single quad without a texture. The colour is kept
 * in the node's own colour and opacity, not in a separate field, so later setColor and setOpacity
 * calls change what is drawn.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/scene/Director.h"

#include <new>

namespace eng {

LayerColor* LayerColor::create(const Color4B& color) {
    // The window size is read once, here; a later change of it does not resize the layer.
    const Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

std::string LayerColor::getDescription() const { return classNameOf(this); }

void LayerColor::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
    const float w = _contentSize.width, h = _contentSize.height;
    // An empty or fully transparent layer adds no quad, whatever its blend function.
    if (w <= 0.f || h <= 0.f || _displayedOpacity == 0) return;
    const Color3B c = _displayedColor;
    const uint8_t a = _displayedOpacity;
    Quad q;
    q.bl = {0.f, 0.f, 0.f, c.r, c.g, c.b, a, 0.f, 0.f};
    q.br = {w, 0.f, 0.f, c.r, c.g, c.b, a, 1.f, 0.f};
    q.tl = {0.f, h, 0.f, c.r, c.g, c.b, a, 0.f, 1.f};
    q.tr = {w, h, 0.f, c.r, c.g, c.b, a, 1.f, 1.f};
    renderer.addQuads(_globalZOrder, 0, _blend, &q, 1, transform);
}

} // namespace eng
