// A layer painted in one colour (dimmers behind popups, the fade transition's curtain).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/render/Renderer.h"

namespace eng {

class LayerColor : public Layer {
public:
    // The design size by default.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool initWithColor(const Color4B& color, float width, float height);
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    std::string getDescription() const override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace eng
