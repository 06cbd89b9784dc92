// An off-screen target: nodes visited between begin() and end() are drawn into its texture at end(),
// straight away, so it can be used in the middle of a frame and read back at once. As a node it shows
// its texture (anchored at its centre).
#pragma once

#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace eng {

class Image;

class RenderTexture : public Node {
public:
    // What the target draws with besides its colours. Depth and stencil let clipping nodes and raised 3D
    // geometry work inside it; a target that only ever gets flat pictures can go without them and save
    // their memory and clears (a clipping node drawn into it would not clip).
    enum class Buffers { DepthStencil, ColourOnly };

    // Null without a GL context or when the framebuffer cannot be completed.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 Buffers buffers = Buffers::DepthStencil);
    // The same, not autoreleased: the caller holds the one reference, and the target (with its storage)
    // goes at that release(), not when the frame ends.
    static RenderTexture* createHeld(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                     Buffers buffers = Buffers::DepthStencil);

    RenderTexture();
    ~RenderTexture() override;
    bool initWithSize(int width, int height, PixelFormat format, Buffers buffers = Buffers::DepthStencil);

    // Nodes visited with getRenderer() between begin and end go into this target.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Visits node into the target as if it were a child of the target's bottom-left corner.
    void visitNode(Node* node);
    // Clears the whole target at once.
    void clear(float r, float g, float b, float a);

    // The target's pixels, rows from the top of the render down; the caller releases it.
    Image* newImage();
    bool saveToFile(const std::string& path);

    Texture2D* getTexture() const { return _texture; }
    // The renderer collecting for this target; null outside begin/end.
    Renderer* getRenderer() const { return _active; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    std::string getDescription() const override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    int _width = 0, _height = 0;
    GLuint _fbo = 0, _depthStencil = 0;
    Texture2D* _texture = nullptr;
    Renderer* _active = nullptr;
    Renderer* _ownRenderer = nullptr;
    bool _inside = false;
    bool _clearPending = false;
    float _clear[4] = {0, 0, 0, 0};
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace eng
