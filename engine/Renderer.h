// The frame's draw-command queue. The drawing side owns this class and fills it in; the director only brackets
// each frame with beginFrame / endFrame and hands it to `Node::visit`.
#pragma once

namespace eng {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() {}
    virtual void endFrame() {}
};

}  // namespace eng
