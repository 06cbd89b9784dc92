#include "engine/render/Renderer.h"

#include "engine/render/RendererInternals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace eng {

using namespace render_internal;

const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

namespace {

Renderer* g_current = nullptr;

// Never destroyed, like every process-wide state of the engine: code that runs while the program exits
// may still use it.
Renderer::FrameSettingsSource& frameSettingsSource() {
    static auto* const source = new Renderer::FrameSettingsSource();
    return *source;
}

} // namespace

Renderer::Renderer() {
    queues_.resize(1);
    queueStack_.push_back(0);
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    if (!glReady_) return;
    for (auto& row : programs_)
        for (Program& p : row)
            if (p.id) glDeleteProgram(p.id);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (orderVbo_) glDeleteBuffers(1, &orderVbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
}

Renderer* Renderer::getCurrent() { return g_current; }

void Renderer::setFrameSettingsSource(FrameSettingsSource source) { frameSettingsSource() = std::move(source); }

void Renderer::setViewportOffset(int x, int y) {
    viewportX_ = std::max(0, x);
    viewportY_ = std::max(0, y);
}

void Renderer::setViewportSize(int pixelsWide, int pixelsHigh) {
    if (pixelsWide > 0 && pixelsHigh > 0) {
        viewportW_ = pixelsWide;
        viewportH_ = pixelsHigh;
    }
}

void Renderer::setDesignSize(const Size& size) {
    if (size.width > 0 && size.height > 0) designSize_ = size;
}

void Renderer::setProjection(Projection projection) { projection_ = projection; }

void Renderer::ensureGL() {
    if (glReady_) return;
    glReady_ = true;
    auto makeProgram = [](int colouring, bool threshold) {
        Program p;
        p.id = buildProgram(colouring, threshold);
        if (!p.id) return p;
        p.mvp = glGetUniformLocation(p.id, "u_mvp");
        p.texture = glGetUniformLocation(p.id, "u_texture");
        p.depthStep = glGetUniformLocation(p.id, "u_depthStep");
        if (threshold) p.threshold = glGetUniformLocation(p.id, "u_threshold");
        glUseProgram(p.id);
        glUniform1i(p.texture, 0);
        return p;
    };
    for (int alphaTest = 0; alphaTest < 2; ++alphaTest)
        for (int colouring = 0; colouring < 3; ++colouring)
            programs_[alphaTest][colouring] = makeProgram(colouring, alphaTest != 0);
    // A stencil shape is tested on its picture's alpha, so flat quads never take the alpha test.
    programs_[0][Op::FLAT] = makeProgram(Op::FLAT, false);

    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &orderVbo_);
    std::vector<GLushort> indices(kMaxBatchQuads * 6);
    for (size_t i = 0; i < kMaxBatchQuads; ++i) {
        const auto base = GLushort(i * 4);
        const GLushort quad[6] = {base, GLushort(base + 1), GLushort(base + 2),
                                  GLushort(base + 2), GLushort(base + 1), GLushort(base + 3)};
        std::memcpy(&indices[i * 6], quad, sizeof quad);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);

    // Untextured quads sample this so one shader serves both.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    stateKnown_ = false;
}

void Renderer::invalidateState() { stateKnown_ = false; }

void Renderer::makeCurrent() { g_current = this; }

void Renderer::beginFrame() {
    g_current = this;
    ensureGL();
    for (auto& q : queues_) {
        q.commands.clear();
        q.quads.clear();
        q.functions.clear();
    }
    queues_.resize(1);
    queueStack_.assign(1, 0);
    detachedStack_.clear();
    drawCalls_ = 0;
    texelForPixelDraws_ = 0;
    drawnPixels_ = blendedPixels_ = 0;
    useDirectorProjection_ = false;
    directorDepthTest_ = false;
    if (const FrameSettingsSource& source = frameSettingsSource()) {
        const FrameSettings settings = source();
        directorDepthTest_ = settings.depthTest;
        setViewportSize(int(std::lround(settings.framePixels.width)), int(std::lround(settings.framePixels.height)));
        setDesignSize(settings.designSize);
        setProjection(settings.projection);
        directorProjection_ = settings.projectionMatrix;
        useDirectorProjection_ = true;
    }
}

Mat4 Renderer::frameProjection() const {
    if (useDirectorProjection_) return directorProjection_;
    const float w = designSize_.width, h = designSize_.height;
    if (projection_ == Projection::_2D) return toMat4(ortho(0.f, w, 0.f, h, -1024.f, 1024.f));
    // A 60 degree field of view from straight above the centre, at the distance where the plane z = 0
    // shows exactly the design area; things raised towards the eye grow, things behind it shrink.
    const float eye = (h * 0.5f) / std::tan(30.f * 3.14159265358979f / 180.f);
    const M4 p = perspective(60.f, w / h, 10.f, eye + h);
    return toMat4(multiply(p, translation(-w * 0.5f, -h * 0.5f, -eye)));
}

void Renderer::endFrame() {
    ensureGL();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewportX_, viewportY_, viewportW_, viewportH_);
    const bool offset = viewportX_ != 0 || viewportY_ != 0;
    if (offset) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewportX_, viewportY_, viewportW_, viewportH_);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClearDepthf(1.f);
    glClearStencil(0);
    // Every clipping layer clears its own stencil bit before drawing its shape, so the stencil needs no
    // clearing here, and the depth buffer only matters when the depth test is on. Depth and stencil share
    // one buffer, cleared together or not at all: a software rasteriser clears a whole buffer fastest.
    // A frame whose pictures all lie on the table (a book at rest) draws the same without the test: each
    // quad already lies nearer than every one before it, so all pass, and nothing raised reads the depths.
    const bool flat = projection_ == Projection::_3D && trimming_ && !anyRaised();
    const bool depth = projection_ == Projection::_3D && (depthTest_ || directorDepthTest_) && !flat;
    glClear(depth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    if (offset) glDisable(GL_SCISSOR_TEST);
    if (depth) {
        // Equal depths pass so that flat sprites keep painter's order; only raised geometry occludes.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    stateKnown_ = false;
    // In perspective a picture lifted off the plane lands elsewhere than its design-area box says.
    execute(0, frameProjection(), viewportW_, viewportH_, projection_ == Projection::_2D || flat,
            PixelOrigin{viewportX_, viewportY_});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    stencilLayers_.clear();
}

void Renderer::addQuads(float globalZ, GLuint texture, const BlendFunc& blend, const Quad* quads, size_t count,
                        const Mat4& transform, float alphaThreshold, Texels texels, const Box* clip,
                        const PartOf* part) {
    if (!quads || count == 0) return;
    Queue& q = currentQueue();
    const M4 t = fromMat4(transform);
    const auto first = uint32_t(q.quads.size());
    for (size_t i = 0; i < count; ++i) {
        Quad quad = quads[i];
        transformVertex(t, quad.bl);
        transformVertex(t, quad.br);
        transformVertex(t, quad.tl);
        transformVertex(t, quad.tr);
        q.quads.push_back(quad);
    }
    if (stencilThreshold_ >= 0.f) alphaThreshold = stencilThreshold_;
    Box box{};
    if (clip) {
        Vertex corners[2] = {{clip->minX, clip->minY, 0.f, 0, 0, 0, 0, 0.f, 0.f}, {clip->maxX, clip->maxY, 0.f, 0, 0, 0, 0, 0.f, 0.f}};
        transformVertex(t, corners[0]);
        transformVertex(t, corners[1]);
        box = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
               std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    }
    q.commands.push_back({globalZ, Command::QUADS, texture, blend, alphaThreshold, first, uint32_t(count), texels,
                          clip != nullptr, box, part ? part->picture : 0u, part ? part->whole : blend});
}

void Renderer::addCommand(float globalZ, std::function<void()> fn) {
    Queue& q = currentQueue();
    const auto index = uint32_t(q.functions.size());
    q.functions.push_back(std::move(fn));
    q.commands.push_back({globalZ, Command::CUSTOM, 0, BlendFunc::DISABLE, -1.f, index, 0, {}, false, {}, 0, BlendFunc::DISABLE});
}

void Renderer::pushGroup(float globalZ) {
    const auto index = uint32_t(queues_.size());
    queues_.emplace_back();
    currentQueue().commands.push_back(
        {globalZ, Command::GROUP, 0, BlendFunc::DISABLE, -1.f, index, 0, {}, false, {}, 0, BlendFunc::DISABLE});
    queueStack_.push_back(index);
}

void Renderer::popGroup() {
    if (queueStack_.size() > 1) queueStack_.pop_back();
}

void Renderer::beginDetached() {
    const size_t index = queues_.size();
    queues_.emplace_back();
    queueStack_.push_back(index);
    detachedStack_.push_back(index);
}

void Renderer::renderDetached(int width, int height) {
    if (detachedStack_.empty()) return;
    ensureGL();
    const size_t index = detachedStack_.back();
    detachedStack_.pop_back();
    // Groups opened inside the detached queue and never closed end with it.
    while (queueStack_.size() > 1 && queueStack_.back() != index) queueStack_.pop_back();
    if (queueStack_.size() > 1) queueStack_.pop_back();

    GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    auto savedStencil = std::move(stencilLayers_);
    stencilLayers_.clear();
    glDisable(GL_STENCIL_TEST);
    stateKnown_ = false;
    execute(index, toMat4(ortho(0.f, float(width), 0.f, float(height), -1024.f, 1024.f)), width, height, true,
            PixelOrigin{0, 0});
    stencilLayers_ = std::move(savedStencil);
    if (!stencilLayers_.empty()) applyStencilFunc();
    if (depthWasOn) glEnable(GL_DEPTH_TEST);
    stateKnown_ = false;

    // Everything queued for the target has been drawn; queues created after it belong to it.
    queues_.resize(index);
    if (queues_.empty()) queues_.resize(1);
}

// Each nested clipping node owns one stencil bit. Content passes where the bits of every enclosing
// normal clipper are set and the bits of every enclosing inverted clipper are clear.
void Renderer::pushStencilLayer(bool inverted, float alphaThreshold) {
    (void)alphaThreshold;
    if (stencilLayers_.size() >= 8) {
        stencilLayers_.push_back({inverted});
        return;
    }
    const GLuint bit = 1u << stencilLayers_.size();
    stencilLayers_.push_back({inverted});
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Draw the stencil shapes into this bit only, touching neither colour nor depth.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_NEVER, GLint(bit), bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void Renderer::beginStencilContent() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0);
    applyStencilFunc();
}

void Renderer::applyStencilFunc() {
    GLuint mask = 0, ref = 0;
    const size_t layers = std::min<size_t>(stencilLayers_.size(), 8);
    for (size_t i = 0; i < layers; ++i) {
        mask |= 1u << i;
        if (!stencilLayers_[i].inverted) ref |= 1u << i;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, GLint(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Renderer::popStencilLayer() {
    if (stencilLayers_.empty()) return;
    stencilLayers_.pop_back();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (stencilLayers_.empty()) {
        glStencilMask(0xFF);
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glStencilMask(0);
    applyStencilFunc();
}

} // namespace eng
