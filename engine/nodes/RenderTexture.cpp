#include "engine/nodes/RenderTexture.h"

#include "engine/render/Image.h"
#include "engine/render/Screenshot.h"

#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace eng {
namespace {

// Binds a framebuffer and viewport for the scope and puts the previous ones back afterwards, so that
// drawing into a target never disturbs the frame being drawn around it.
class FramebufferScope {
public:
    FramebufferScope(GLuint fbo, int width, int height) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
        glGetIntegerv(GL_VIEWPORT, previousViewport_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
    }
    ~FramebufferScope() {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo_));
        glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
    }
    FramebufferScope(const FramebufferScope&) = delete;
    FramebufferScope& operator=(const FramebufferScope&) = delete;

private:
    GLint previousFbo_ = 0;
    GLint previousViewport_[4] = {0, 0, 0, 0};
};

void clearBound(const float c[4]) {
    GLboolean colorMask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

// Drivers that bin a frame's work (Mesa's llvmpipe) keep every texture their last batch of drawing used
// (a target's own storage, the pictures drawn into it) until they begin the next. A program that draws
// no frames for a while (headless, only some frames drawn) would hold a gone target's megabytes until its
// next off-screen render: a clear of a one-pixel framebuffer of its own begins that batch at once.
void turnDriverOver() {
    GLint previousFbo = 0, previousTexture = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, 1, 1);
        const float transparent[4] = {0, 0, 0, 0};
        clearBound(transparent);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDeleteFramebuffers(1, &fbo);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glDeleteTextures(1, &texture);
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, Buffers buffers) {
    RenderTexture* target = createHeld(width, height, format, buffers);
    if (target) target->autorelease();
    return target;
}

RenderTexture* RenderTexture::createHeld(int width, int height, PixelFormat format, Buffers buffers) {
    auto* target = new (std::nothrow) RenderTexture();
    if (target && target->initWithSize(width, height, format, buffers)) return target;
    delete target;
    return nullptr;
}

RenderTexture::RenderTexture() { _anchorPoint = Vec2(0.5f, 0.5f); }

RenderTexture::~RenderTexture() {
    if (_inside) end();
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    if (_texture) _texture->release();
    delete _ownRenderer;
    if (_fbo) turnDriverOver();
}

bool RenderTexture::initWithSize(int width, int height, PixelFormat format, Buffers buffers) {
    if (!Node::init() || width <= 0 || height <= 0) return false;
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB565 && format != PixelFormat::RGBA4444 &&
        format != PixelFormat::RGB5A1 && format != PixelFormat::RGB888)
        return false;
    _texture = new Texture2D();
    if (!_texture->initWithData(nullptr, 0, format, width, height, Size(float(width), float(height)))) return false;
    _width = width;
    _height = height;

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    if (buffers == Buffers::DepthStencil) {
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
#ifdef __EMSCRIPTEN__
        // WebGL 1 has one packed depth-and-stencil format, attached at its own point (GL_DEPTH_STENCIL and
        // GL_DEPTH_STENCIL_ATTACHMENT, which the GLES 2 headers do not name).
        glRenderbufferStorage(GL_RENDERBUFFER, 0x84F9, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, 0x821A, GL_RENDERBUFFER, _depthStencil);
#else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
#endif
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        const float transparent[4] = {0, 0, 0, 0};
        clearBound(transparent);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) return false;

    setContentSize(Size(float(width), float(height)));
    return true;
}

void RenderTexture::begin() {
    if (_inside) return;
    _inside = true;
    _active = Renderer::getCurrent();
    if (!_active) {
        // Without a frame renderer (tools, tests) the target keeps one of its own.
        if (!_ownRenderer) _ownRenderer = new Renderer();
        _active = _ownRenderer;
    }
    _active->beginDetached();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    _clearPending = true;
    _clear[0] = r;
    _clear[1] = g;
    _clear[2] = b;
    _clear[3] = a;
}

void RenderTexture::end() {
    if (!_inside) return;
    _inside = false;
    FramebufferScope scope(_fbo, _width, _height);
    if (_clearPending) {
        clearBound(_clear);
        _clearPending = false;
    }
    _active->renderDetached(_width, _height);
    _active = nullptr;
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    const bool wasInside = _inside;
    if (!wasInside) begin();
    node->visit(*_active, Mat4::IDENTITY, 0);
    if (!wasInside) end();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    FramebufferScope scope(_fbo, _width, _height);
    const float c[4] = {r, g, b, a};
    clearBound(c);
}

Image* RenderTexture::newImage() {
    FramebufferScope scope(_fbo, _width, _height);
    return captureFramebuffer();
}

bool RenderTexture::saveToFile(const std::string& path) {
    Image* image = newImage();
    if (!image) return false;
    const bool ok = image->saveToFile(path);
    image->release();
    return ok;
}

std::string RenderTexture::getDescription() const { return classNameOf(this); }

void RenderTexture::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
    const float w = _contentSize.width, h = _contentSize.height;
    const Color3B c = _displayedColor;
    const uint8_t a = _displayedOpacity;
    // The texture's first row is the bottom of the render, so v runs upwards here.
    Quad q;
    q.bl = {0.f, 0.f, 0.f, c.r, c.g, c.b, a, 0.f, 0.f};
    q.br = {w, 0.f, 0.f, c.r, c.g, c.b, a, 1.f, 0.f};
    q.tl = {0.f, h, 0.f, c.r, c.g, c.b, a, 0.f, 1.f};
    q.tr = {w, h, 0.f, c.r, c.g, c.b, a, 1.f, 1.f};
    renderer.addQuads(_globalZOrder, _texture->getName(), _blend, &q, 1, transform);
}

} // namespace eng
