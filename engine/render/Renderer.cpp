#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <string>

namespace eng {

const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

namespace {

Renderer* g_current = nullptr;

Renderer::FrameSettingsSource& frameSettingsSource() {
    static Renderer::FrameSettingsSource source;
    return source;
}

// Quads per draw call: 16-bit indices address at most 65536 vertices.
constexpr size_t kMaxBatchQuads = 65536 / 4;

// The shaders come in three colourings, chosen per batch: tinted pictures multiply by the vertex colour,
// faded ones (white, only the opacity below 255) by the vertex alpha, plain ones not at all; flat quads
// (no picture, or a picture of one colour) are their vertex colour without sampling anything. A software
// rasteriser pays for every varying it interpolates and every texel it reads, so the cheaper forms are
// worth their programs.
const char* kVertexShader = R"(
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_order;
uniform mat4 u_mvp;
uniform float u_depthStep;
#if COLOURING >= 2
varying vec4 v_color;
#elif COLOURING == 1
varying float v_alpha;
#endif
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    // Each quad lies a hair nearer than the ones drawn before it, so that with the depth test on,
    // pictures lying on the same plane keep painter's order instead of fighting over their depth.
    gl_Position.z -= a_order * u_depthStep * gl_Position.w;
#if COLOURING >= 2
    v_color = a_color;
#elif COLOURING == 1
    v_alpha = a_color.a;
#endif
    v_texCoord = a_texCoord;
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
#if ALPHA_TEST
uniform float u_threshold;
#endif
#if COLOURING >= 2
varying vec4 v_color;
#elif COLOURING == 1
varying float v_alpha;
#endif
varying vec2 v_texCoord;
void main() {
#if COLOURING == 3
    gl_FragColor = v_color;
#else
    vec4 t = texture2D(u_texture, v_texCoord);
#if ALPHA_TEST
    // Only the picture's own alpha decides: a stencil is often a fully transparent sprite.
    if (t.a <= u_threshold) discard;
#endif
#if COLOURING == 2
    gl_FragColor = t * v_color;
#elif COLOURING == 1
    gl_FragColor = vec4(t.rgb, t.a * v_alpha);
#else
    gl_FragColor = t;
#endif
#endif
}
)";

enum Attribute : GLuint { POSITION = 0, COLOR = 1, TEXCOORD = 2, ORDER = 3 };

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const std::string& vs, const std::string& fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs.c_str());
    GLuint f = compile(GL_FRAGMENT_SHADER, fs.c_str());
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glBindAttribLocation(p, POSITION, "a_position");
    glBindAttribLocation(p, COLOR, "a_color");
    glBindAttribLocation(p, TEXCOORD, "a_texCoord");
    glBindAttribLocation(p, ORDER, "a_order");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Column-major 4x4 helpers on plain arrays so the renderer's maths does not depend on Mat4's API.
struct M4 {
    float m[16];
};

M4 identity() {
    M4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.f;
    return r;
}

M4 multiply(const M4& a, const M4& b) {
    M4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.f;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

M4 ortho(float l, float r, float b, float t, float n, float f) {
    M4 o = identity();
    o.m[0] = 2.f / (r - l);
    o.m[5] = 2.f / (t - b);
    o.m[10] = -2.f / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

M4 perspective(float fovyDegrees, float aspect, float n, float f) {
    M4 p{};
    const float t = 1.f / std::tan(fovyDegrees * 3.14159265358979f / 360.f);
    p.m[0] = t / aspect;
    p.m[5] = t;
    p.m[10] = (f + n) / (n - f);
    p.m[11] = -1.f;
    p.m[14] = 2.f * f * n / (n - f);
    return p;
}

M4 translation(float x, float y, float z) {
    M4 t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

M4 fromMat4(const Mat4& m) {
    M4 r;
    std::memcpy(r.m, m.m, sizeof r.m);
    return r;
}

Mat4 toMat4(const M4& m) {
    Mat4 r;
    std::memcpy(r.m, m.m, sizeof r.m);
    return r;
}

inline void transformVertex(const M4& t, Vertex& v) {
    const float x = v.x, y = v.y, z = v.z;
    v.x = t.m[0] * x + t.m[4] * y + t.m[8] * z + t.m[12];
    v.y = t.m[1] * x + t.m[5] * y + t.m[9] * z + t.m[13];
    v.z = t.m[2] * x + t.m[6] * y + t.m[10] * z + t.m[14];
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
        const std::string defines = "#define COLOURING " + std::to_string(colouring) + "\n#define ALPHA_TEST " +
                                    (threshold ? "1" : "0") + "\n";
        Program p;
        p.id = link(defines + kVertexShader, defines + kFragmentShader);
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
    execute(0, frameProjection(), viewportW_, viewportH_, projection_ == Projection::_2D || flat);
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
    execute(index, toMat4(ortho(0.f, float(width), 0.f, float(height), -1024.f, 1024.f)), width, height, true);
    stencilLayers_ = std::move(savedStencil);
    if (!stencilLayers_.empty()) applyStencilFunc();
    if (depthWasOn) glEnable(GL_DEPTH_TEST);
    stateKnown_ = false;

    // Everything queued for the target has been drawn; queues created after it belong to it.
    queues_.resize(index);
    if (queues_.empty()) queues_.resize(1);
}

namespace {

// Whether a quad (corners bl, br, tl, tr) covers whole pixels of a targetW x targetH target with one texel
// of a texels-sized texture each, upright: every pixel centre then samples a texel centre, where linear
// filtering reads that texel alone.
bool landsTexelForPixel(const Vertex* corners, const M4& mvp, int targetW, int targetH, Texels texels) {
    constexpr float kEps = 1e-3f;
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = corners[i];
        const float* m = mvp.m;
        const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
        if (std::fabs(w - 1.f) > 1e-6f) return false;
        px[i] = (m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] + 1.f) * 0.5f * float(targetW);
        py[i] = (m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] + 1.f) * 0.5f * float(targetH);
        if (std::fabs(px[i] - std::round(px[i])) > kEps || std::fabs(py[i] - std::round(py[i])) > kEps) return false;
        const float tu = v.u * float(texels.wide), tv = v.v * float(texels.high);
        if (std::fabs(tu - std::round(tu)) > kEps || std::fabs(tv - std::round(tv)) > kEps) return false;
    }
    const Vertex &bl = corners[0], &br = corners[1], &tl = corners[2];
    const auto same = [](float a, float b) { return std::fabs(a - b) <= kEps; };
    // Upright: x runs along u and y along v only, one texel per pixel (either way round: flips are fine).
    return same(px[0], px[2]) && same(px[1], px[3]) && same(py[0], py[1]) && same(py[2], py[3]) &&
           same(bl.v, br.v) && same(bl.u, tl.u) && same(corners[3].u, br.u) && same(corners[3].v, tl.v) &&
           same(std::fabs(br.u - bl.u) * float(texels.wide), std::fabs(px[1] - px[0])) &&
           same(std::fabs(tl.v - bl.v) * float(texels.high), std::fabs(py[2] - py[0]));
}

// Filtering of the bound texture: the quads that land texel for pixel switch to nearest for their draw.
void setFilter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Where a command's quads lie in the design area.
Renderer::Box boundsOf(const Quad* quads, size_t count) {
    Renderer::Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < count; ++i)
        for (const Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            b.minX = std::min(b.minX, v->x);
            b.minY = std::min(b.minY, v->y);
            b.maxX = std::max(b.maxX, v->x);
            b.maxY = std::max(b.maxY, v->y);
        }
    return b;
}

bool overlaps(const Renderer::Box& a, const Renderer::Box& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// A quad's corners in target pixels; false when a corner lies behind the eye.
bool toPixels(const Quad& q, const M4& mvp, int targetW, int targetH, float (&px)[4], float (&py)[4]) {
    const Vertex* corners[4] = {&q.bl, &q.br, &q.tr, &q.tl}; // around the outline
    const float* m = mvp.m;
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = *corners[i];
        const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
        if (w <= 1e-6f) return false;
        px[i] = ((m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / w + 1.f) * 0.5f * float(targetW);
        py[i] = ((m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / w + 1.f) * 0.5f * float(targetH);
    }
    return true;
}

// Whether the quad lies wholly outside the target (then it draws nothing).
bool outsideTarget(const Quad& q, const M4& mvp, int targetW, int targetH) {
    float px[4], py[4];
    if (!toPixels(q, mvp, targetW, targetH, px, py)) return false;
    const auto [minX, maxX] = std::minmax({px[0], px[1], px[2], px[3]});
    const auto [minY, maxY] = std::minmax({py[0], py[1], py[2], py[3]});
    return maxX <= 0.f || maxY <= 0.f || minX >= float(targetW) || minY >= float(targetH);
}

// A rectangle of whole pixels, [x0, x1) x [y0, y1), rows from the bottom.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? PixelRect{} : r;
}

// The area in pixels of the part of a quad inside a pixel rectangle: the outline clipped edge by edge.
double pixelArea(const Quad& q, const M4& mvp, int targetW, int targetH, const PixelRect& within) {
    float qx[4], qy[4];
    if (!toPixels(q, mvp, targetW, targetH, qx, qy)) return 0.0;
    std::vector<std::pair<double, double>> poly, next;
    for (int i = 0; i < 4; ++i) poly.emplace_back(qx[i], qy[i]);
    const double limit[4] = {double(within.x0), double(within.x1), double(within.y0), double(within.y1)};
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        const bool alongX = edge < 2, keepAbove = edge % 2 == 0;
        const auto inside = [&](const std::pair<double, double>& p) {
            const double c = alongX ? p.first : p.second;
            return keepAbove ? c >= limit[edge] : c <= limit[edge];
        };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[i];
            const auto& b = poly[(i + 1) % poly.size()];
            if (inside(a)) next.push_back(a);
            if (inside(a) != inside(b)) {
                const double ca = alongX ? a.first : a.second, cb = alongX ? b.first : b.second;
                const double t = (limit[edge] - ca) / (cb - ca);
                next.emplace_back(a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t);
            }
        }
        poly.swap(next);
    }
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return std::fabs(twice) * 0.5;
}

// Rasterisers snap corners to a sub-pixel grid (llvmpipe to 1/256 of a pixel): pixel centres nearer an
// edge than this may fall either side of it.
constexpr float kEdgeSlack = 1.f / 64.f;

// Every pixel the quad may touch (a pixel is drawn when its centre lies inside), within the target.
PixelRect outerPixels(const Quad& q, const M4& mvp, int targetW, int targetH) {
    float px[4], py[4];
    const PixelRect target{0, 0, targetW, targetH};
    if (!toPixels(q, mvp, targetW, targetH, px, py)) return target;
    const auto [minX, maxX] = std::minmax({px[0], px[1], px[2], px[3]});
    const auto [minY, maxY] = std::minmax({py[0], py[1], py[2], py[3]});
    if (!(minX > -1e6f && maxX < 1e6f && minY > -1e6f && maxY < 1e6f)) return target;
    return intersect(target, {int(std::floor(minX - kEdgeSlack)), int(std::floor(minY - kEdgeSlack)),
                              int(std::ceil(maxX + kEdgeSlack)), int(std::ceil(maxY + kEdgeSlack))});
}

// The pixels an upright quad surely draws (their centres lie well inside it); empty for any other quad.
PixelRect innerPixels(const Quad& q, const M4& mvp, int targetW, int targetH) {
    float px[4], py[4]; // bl, br, tr, tl
    if (!toPixels(q, mvp, targetW, targetH, px, py)) return {};
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-3f; };
    if (!near(px[0], px[3]) || !near(px[1], px[2]) || !near(py[0], py[1]) || !near(py[2], py[3])) return {};
    // The inner edge of each side, whichever way round the quad is mirrored.
    const float leftA = std::max(px[0], px[3]), rightA = std::min(px[0], px[3]);
    const float leftB = std::max(px[1], px[2]), rightB = std::min(px[1], px[2]);
    const float l = px[0] < px[1] ? leftA : leftB, r = px[0] < px[1] ? rightB : rightA;
    const float bottomA = std::max(py[0], py[1]), topA = std::min(py[0], py[1]);
    const float bottomB = std::max(py[2], py[3]), topB = std::min(py[2], py[3]);
    const float b = py[0] < py[3] ? bottomA : bottomB, t = py[0] < py[3] ? topB : topA;
    const auto first = [](float edge) { return int(std::ceil(edge - 0.5f + kEdgeSlack)); };
    const auto last = [](float edge) { return int(std::floor(edge - 0.5f - kEdgeSlack)) + 1; };
    if (!(l > -1e6f && r < 1e6f && b > -1e6f && t < 1e6f)) return {};
    return intersect({0, 0, targetW, targetH}, {first(l), first(b), last(r), last(t)});
}

// Quads off the table by more than this (in design units) count as raised; pictures turned half way
// round lie a few millionths off it.
constexpr float kTableSlack = 1e-3f;

bool raised(const Quad& q) {
    return std::fabs(q.bl.z) > kTableSlack || std::fabs(q.br.z) > kTableSlack || std::fabs(q.tl.z) > kTableSlack ||
           std::fabs(q.tr.z) > kTableSlack;
}

// Pieces smaller than this are not worth their draw call; covers smaller than this are not looked at.
constexpr long long kWorthCutting = 128 * 128;
constexpr long long kSmallestCover = 64 * 64;
constexpr size_t kMostPieces = 12;

// How far back a command may travel to join a batch of its texture, in batches and in pictures passed.
constexpr size_t kMergeWindowOps = 48;
constexpr size_t kMergeWindowBoxes = 512;

} // namespace

void Renderer::plan(size_t queueIndex, std::vector<Op>& ops, bool reorder,
                    const std::function<bool(const Quad&)>& wholeOnly) {
    if (queueIndex >= queues_.size()) return;
    Queue& q = queues_[queueIndex];
    q.order.resize(q.commands.size());
    for (size_t i = 0; i < q.order.size(); ++i) q.order[i] = uint32_t(i);
    std::stable_sort(q.order.begin(), q.order.end(),
                     [&q](uint32_t a, uint32_t b) { return q.commands[a].z < q.commands[b].z; });
    for (uint32_t index : q.order) {
        Command c = queues_[queueIndex].commands[index];
        if (c.kind == Command::GROUP) {
            plan(c.first, ops, reorder, wholeOnly);
            continue;
        }
        if (c.kind == Command::CUSTOM) {
            Op op{};
            op.kind = Op::CUSTOM;
            op.fn = queues_[queueIndex].functions[c.first];
            ops.push_back(std::move(op));
            continue;
        }
        const Quad* quads = &queues_[queueIndex].quads[c.first];
        // Depth order: the parts of one picture share the order the whole picture would have.
        uint32_t order = planOrder_;
        if (c.picture != 0) {
            if (c.picture != planPicture_) {
                planPicture_ = c.picture;
                planPictureOrder_ = planOrder_;
                planPictureWhole_ = wholeOnly(quads[0]);
                planOrder_ += c.count;
            } else if (planPictureWhole_) {
                continue;
            }
            order = planPictureOrder_;
            if (planPictureWhole_) {
                // Drawn whole, and then its opaque middle (a picture's first part) unblended once more,
                // the same colours at the same depths: what the whole draws beneath it is left out.
                const bool solidMiddleToo = c.clipped && c.blend == BlendFunc::DISABLE && !(c.whole == BlendFunc::DISABLE);
                const Command middle = c;
                c.blend = c.whole;
                c.clipped = false;
                place(c, quads, order, ops, reorder);
                if (solidMiddleToo) place(middle, quads, order, ops, reorder);
                continue;
            }
        } else {
            planPicture_ = 0;
            planOrder_ += c.count;
        }
        place(c, quads, order, ops, reorder);
    }
}

void Renderer::place(const Command& c, const Quad* quads, uint32_t order, std::vector<Op>& ops, bool reorder) {
    const auto sameState = [&c](const Op& op) {
        return op.kind == Op::BATCH && op.texture == c.texture && op.blend == c.blend &&
               op.threshold == c.alphaThreshold && !op.clipped && !c.clipped;
    };
    Op* target = !ops.empty() && sameState(ops.back()) ? &ops.back() : nullptr;
    const Box box = boundsOf(quads, c.count);
    if (!target && reorder && !c.clipped) {
        // Drawing order only matters where pictures overlap: a picture may join an earlier batch of its
        // texture when it covers nothing drawn since. Custom commands (stencil set-up) are never passed.
        size_t boxesSeen = 0;
        for (size_t k = ops.size(), opsSeen = 0; k-- > 0 && opsSeen < kMergeWindowOps; ++opsSeen) {
            Op& op = ops[k];
            if (op.kind != Op::BATCH) break;
            if (sameState(op)) {
                target = &op;
                break;
            }
            bool blocked = boxesSeen + op.boxes.size() > kMergeWindowBoxes;
            for (size_t b = 0; b < op.boxes.size() && !blocked; ++b) blocked = overlaps(box, op.boxes[b]);
            if (blocked) break;
            boxesSeen += op.boxes.size();
        }
    }
    if (!target) {
        Op op{};
        op.kind = Op::BATCH;
        op.texture = c.texture;
        op.blend = c.blend;
        op.threshold = c.alphaThreshold;
        op.texels = c.texels;
        op.clipped = c.clipped;
        op.clip = c.clip;
        ops.push_back(std::move(op));
        target = &ops.back();
    }
    if (target->texels.wide != c.texels.wide || target->texels.high != c.texels.high) target->texels = {};
    target->parts.push_back({quads, c.count, order});
    target->boxes.push_back(box);
    target->quadCount += c.count;
}

namespace {

// Whether one of the batch's quads is an upright opaque picture drawn unblended over the whole target:
// everything drawn before it is painted over.
template <class Stretches>
bool coversTarget(const Stretches& parts, const M4& mvp, int targetW, int targetH) {
    for (const auto& part : parts)
        for (uint32_t i = 0; i < part.count; ++i) {
            float px[4], py[4]; // bl, br, tr, tl
            if (!toPixels(part.quads[i], mvp, targetW, targetH, px, py)) continue;
            const bool upright = px[0] == px[3] && px[1] == px[2] && py[0] == py[1] && py[2] == py[3];
            if (upright && std::min(px[0], px[1]) <= 0.f && std::max(px[0], px[1]) >= float(targetW) &&
                std::min(py[0], py[2]) <= 0.f && std::max(py[0], py[2]) >= float(targetH))
                return true;
        }
    return false;
}

} // namespace

bool Renderer::anyRaised() const {
    for (const Queue& q : queues_)
        for (const Quad& quad : q.quads)
            if (raised(quad)) return true;
    return false;
}

void Renderer::leaveOutHidden(std::vector<Op>& ops, size_t end, const float* mvpFloats, int targetW, int targetH) {
    M4 mvp;
    std::memcpy(mvp.m, mvpFloats, sizeof mvp.m);
    const PixelRect target{0, 0, targetW, targetH};
    // Custom commands split the run into stretches with one stencil and colour-mask state each: within
    // one, an unblended quad draws over every pixel an earlier quad drew there.
    struct Cover {
        size_t op, quad; // quad: its place in the op
        PixelRect pixels;
    };
    std::vector<Cover> covers;
    std::vector<int> stretch(ops.size(), 0);
    int current = 0;
    end = std::min(end, ops.size());
    for (size_t i = 0; i < end; ++i) {
        const Op& op = ops[i];
        if (op.kind == Op::CUSTOM) ++current;
        stretch[i] = current;
        if (op.kind != Op::BATCH || !(op.blend == BlendFunc::DISABLE) || op.threshold >= 0.f) continue;
        const PixelRect within = op.clipped ? PixelRect{op.scissor[0], op.scissor[1], op.scissor[0] + op.scissor[2],
                                                        op.scissor[1] + op.scissor[3]}
                                            : target;
        size_t n = 0;
        for (const Op::Stretch& part : op.parts)
            for (uint32_t k = 0; k < part.count; ++k, ++n) {
                const PixelRect pixels = intersect(within, innerPixels(part.quads[k], mvp, targetW, targetH));
                if (pixels.area() >= kSmallestCover) covers.push_back({i, n, pixels});
            }
    }
    if (covers.empty()) return;

    // A flat quad (one colour, no picture) that lies upright is cut into smaller quads instead, all in its
    // batch: its pixels do not depend on where its corners are, only on which pixel centres it covers, and
    // the pieces' inner edges fall on pixel edges, half a pixel from any centre.
    const float* m = mvp.m;
    const bool uprightView = m[1] == 0.f && m[4] == 0.f && m[3] == 0.f && m[7] == 0.f && m[0] != 0.f && m[5] != 0.f;
    const auto cutsFlat = [&](const Op& op, const Quad& q) {
        const auto sameColour = [&q](const Vertex& v) {
            return v.r == q.bl.r && v.g == q.bl.g && v.b == q.bl.b && v.a == q.bl.a;
        };
        return uprightView && op.texture == 0 && op.threshold < 0.f && !op.clipped && q.bl.x == q.tl.x &&
               q.br.x == q.tr.x && q.bl.y == q.br.y && q.tl.y == q.tr.y && sameColour(q.br) && sameColour(q.tl) &&
               sameColour(q.tr);
    };
    const auto flatPiece = [&](const Quad& q, const PixelRect& piece, const PixelRect& footprint) {
        const float w = m[15];
        const auto designX = [&](int px) { return ((2.f * float(px) / float(targetW) - 1.f) * w - m[12]) / m[0]; };
        const auto designY = [&](int py) { return ((2.f * float(py) / float(targetH) - 1.f) * w - m[13]) / m[5]; };
        // Which corners lie on the lower pixel side (the quad or the view may be mirrored).
        const bool xMirrored = (q.br.x - q.bl.x) * m[0] < 0.f, yMirrored = (q.tl.y - q.bl.y) * m[5] < 0.f;
        const float lowX = piece.x0 == footprint.x0 ? (xMirrored ? q.br.x : q.bl.x) : designX(piece.x0);
        const float highX = piece.x1 == footprint.x1 ? (xMirrored ? q.bl.x : q.br.x) : designX(piece.x1);
        const float lowY = piece.y0 == footprint.y0 ? (yMirrored ? q.tl.y : q.bl.y) : designY(piece.y0);
        const float highY = piece.y1 == footprint.y1 ? (yMirrored ? q.bl.y : q.tl.y) : designY(piece.y1);
        Quad g = q;
        g.bl.x = g.tl.x = xMirrored ? highX : lowX;
        g.br.x = g.tr.x = xMirrored ? lowX : highX;
        g.bl.y = g.br.y = yMirrored ? highY : lowY;
        g.tl.y = g.tr.y = yMirrored ? lowY : highY;
        return g;
    };
    std::vector<Op> out;
    out.reserve(ops.size() + 8);
    size_t firstCover = 0;
    std::vector<PixelRect> pieces;
    for (size_t i = 0; i < ops.size(); ++i) {
        Op& op = ops[i];
        while (firstCover < covers.size() && covers[firstCover].op < i) ++firstCover;
        if (i >= end || op.kind != Op::BATCH || firstCover == covers.size() ||
            stretch[covers[firstCover].op] != stretch[i]) {
            out.push_back(std::move(op));
            continue;
        }
        const PixelRect within = op.clipped ? PixelRect{op.scissor[0], op.scissor[1], op.scissor[0] + op.scissor[2],
                                                        op.scissor[1] + op.scissor[3]}
                                            : target;
        std::vector<Op::Stretch> parts = std::move(op.parts);
        op.parts.clear();
        op.boxes.clear();
        op.quadCount = 0;
        Op kept = op; // the op's state, collecting the quads drawn as they are
        const auto flush = [&] {
            if (kept.parts.empty()) return;
            out.push_back(kept);
            kept.parts.clear();
            kept.quadCount = 0;
        };
        size_t n = 0;
        for (const Op::Stretch& part : parts)
            for (uint32_t k = 0; k < part.count; ++k, ++n) {
                const Quad* quad = &part.quads[k];
                const uint32_t order = part.order + k;
                const PixelRect footprint = intersect(within, outerPixels(*quad, mvp, targetW, targetH));
                pieces.assign(1, footprint);
                bool cut = false;
                for (size_t c = firstCover; c < covers.size() && !pieces.empty() && !pieces[0].empty(); ++c) {
                    const Cover& cover = covers[c];
                    if (stretch[cover.op] != stretch[i]) break;
                    if (cover.op == i && cover.quad <= n) continue;
                    for (size_t p = 0; p < pieces.size();) {
                        const PixelRect hidden = intersect(pieces[p], cover.pixels);
                        if (hidden.empty()) {
                            ++p;
                        } else if (hidden == pieces[p]) {
                            pieces.erase(pieces.begin() + ptrdiff_t(p));
                            cut = true;
                        } else if (hidden.area() < kWorthCutting || pieces.size() + 3 > kMostPieces) {
                            ++p;
                        } else {
                            // What stays in view around the hidden rectangle: a band below and above it,
                            // and the stretches left and right of it.
                            const PixelRect r = pieces[p];
                            pieces.erase(pieces.begin() + ptrdiff_t(p));
                            for (const PixelRect& around : {PixelRect{r.x0, r.y0, r.x1, hidden.y0},
                                                            PixelRect{r.x0, hidden.y1, r.x1, r.y1},
                                                            PixelRect{r.x0, hidden.y0, hidden.x0, hidden.y1},
                                                            PixelRect{hidden.x1, hidden.y0, r.x1, hidden.y1}})
                                if (!around.empty()) pieces.insert(pieces.begin() + ptrdiff_t(p), around);
                            cut = true;
                        }
                    }
                }
                if (!cut) {
                    Op::Stretch* last = kept.parts.empty() ? nullptr : &kept.parts.back();
                    if (last && last->quads + last->count == quad && last->order + last->count == order) ++last->count;
                    else kept.parts.push_back({quad, 1, order});
                    ++kept.quadCount;
                    continue;
                }
                if (cutsFlat(op, *quad)) {
                    for (const PixelRect& piece : pieces) {
                        cutQuads_.push_back(flatPiece(*quad, piece, footprint));
                        kept.parts.push_back({&cutQuads_.back(), 1, order});
                        ++kept.quadCount;
                    }
                    continue;
                }
                // A quad wholly beneath others is simply left out; one in pieces ends the stretch drawn so far.
                if (!pieces.empty()) flush();
                for (const PixelRect& piece : pieces) {
                    Op one = kept;
                    one.clipped = true;
                    one.scissor[0] = piece.x0;
                    one.scissor[1] = piece.y0;
                    one.scissor[2] = piece.x1 - piece.x0;
                    one.scissor[3] = piece.y1 - piece.y0;
                    one.parts.push_back({quad, 1, order});
                    one.quadCount = 1;
                    out.push_back(std::move(one));
                }
            }
        flush();
    }
    ops.swap(out);
}

void Renderer::execute(size_t queueIndex, const Mat4& viewProjection, int targetW, int targetH, bool reorder) {
    std::vector<Op> ops;
    const M4 mvp = fromMat4(viewProjection);
    const bool depth = glIsEnabled(GL_DEPTH_TEST);
    // With the depth test on, pages lifted off the table decide what shows where they pass: the pictures
    // beneath them are drawn whole there, as every saving below needs the depths written as they were.
    std::vector<PixelRect> lifted;
    if (depth)
        for (const Queue& q : queues_)
            for (const Quad& quad : q.quads)
                if (raised(quad)) lifted.push_back(outerPixels(quad, mvp, targetW, targetH));
    planOrder_ = 0;
    planPicture_ = 0;
    cutQuads_.clear();
    plan(queueIndex, ops, reorder, [&](const Quad& quad) {
        if (lifted.empty()) return false;
        const PixelRect pixels = outerPixels(quad, mvp, targetW, targetH);
        for (const PixelRect& r : lifted)
            if (!intersect(pixels, r).empty()) return true;
        return false;
    });
    // Until the first lifted quad every picture lies on the table, each nearer than all before it, so
    // every fragment passes the depth test and the savings of a flat frame hold there.
    size_t onTable = ops.size();
    for (size_t i = 0; i < ops.size() && depth && onTable == ops.size(); ++i) {
        size_t before = 0; // quads of the batch before its first lifted one
        for (size_t p = 0; p < ops[i].parts.size() && onTable == ops.size(); ++p) {
            const Op::Stretch part = ops[i].parts[p];
            for (uint32_t k = 0; k < part.count; ++k, ++before) {
                if (!raised(part.quads[k])) continue;
                onTable = i;
                if (before == 0) break;
                // The batch's quads on the table before it go first, as a batch of their own.
                Op rest = ops[i];
                rest.parts.assign(ops[i].parts.begin() + ptrdiff_t(p), ops[i].parts.end());
                rest.parts.front() = {part.quads + k, part.count - k, part.order + k};
                ops[i].parts.resize(p + 1);
                ops[i].parts.back().count = k;
                if (k == 0) ops[i].parts.pop_back();
                ops.insert(ops.begin() + ptrdiff_t(i) + 1, std::move(rest));
                onTable = i + 1;
                break;
            }
        }
    }
    // Clips to pixels: those whose centres lie inside; neighbouring clips share their edges exactly.
    const float* m = mvp.m;
    for (Op& op : ops) {
        if (op.kind != Op::BATCH || !op.clipped) continue;
        const auto pixel = [&](float x, float y) {
            const float w = m[3] * x + m[7] * y + m[15];
            const float px = ((m[0] * x + m[4] * y + m[12]) / w + 1.f) * 0.5f * float(targetW);
            const float py = ((m[1] * x + m[5] * y + m[13]) / w + 1.f) * 0.5f * float(targetH);
            return std::pair<int, int>{std::clamp(int(std::ceil(px - 0.5f)), 0, targetW),
                                       std::clamp(int(std::ceil(py - 0.5f)), 0, targetH)};
        };
        const auto [x0, y0] = pixel(op.clip.minX, op.clip.minY);
        const auto [x1, y1] = pixel(op.clip.maxX, op.clip.maxY);
        op.scissor[0] = std::min(x0, x1);
        op.scissor[1] = std::min(y0, y1);
        op.scissor[2] = std::abs(x1 - x0);
        op.scissor[3] = std::abs(y1 - y0);
    }
    const bool cull = trimming_;
    if (cull && !glIsEnabled(GL_STENCIL_TEST)) {
        // A window-filling opaque picture (a screen's backdrop over the screen it covers) hides all that
        // was drawn before it. Custom commands are never passed: they may set up a stencil or draw into
        // a render target that is shown later.
        size_t covered = 0;
        for (size_t i = 0; i < onTable && ops[i].kind == Op::BATCH; ++i)
            if (ops[i].blend == BlendFunc::DISABLE && ops[i].threshold < 0.f && !ops[i].clipped &&
                coversTarget(ops[i].parts, mvp, targetW, targetH))
                covered = i;
        ops.erase(ops.begin(), ops.begin() + ptrdiff_t(covered));
        onTable -= std::min(onTable, covered);
    }
    if (cull) leaveOutHidden(ops, onTable, mvp.m, targetW, targetH);
    std::vector<Vertex> vertices;
    std::vector<float> orders;
    for (Op& op : ops) {
        op.firstVertex = uint32_t(vertices.size());
        const PixelRect within = op.clipped ? PixelRect{op.scissor[0], op.scissor[1], op.scissor[0] + op.scissor[2],
                                                        op.scissor[1] + op.scissor[3]}
                                            : PixelRect{0, 0, targetW, targetH};
        double area = 0.0;
        for (const Op::Stretch& part : op.parts)
            for (uint32_t i = 0; i < part.count; ++i) {
                const Quad& quad = part.quads[i];
                // A quad outside the target draws nothing; it keeps its depth order for those after it.
                if (cull && outsideTarget(quad, mvp, targetW, targetH)) continue;
                vertices.insert(vertices.end(), &quad.bl, &quad.bl + 4);
                orders.insert(orders.end(), 4, float(part.order + i));
                if (!within.empty()) area += pixelArea(quad, mvp, targetW, targetH, within);
            }
        op.quadCount = uint32_t((vertices.size() - op.firstVertex) / 4);
        if (op.clipped && within.empty()) op.quadCount = 0;
        drawnPixels_ += std::llround(area);
        if (!(op.blend == BlendFunc::DISABLE) && op.threshold < 0.f) blendedPixels_ += std::llround(area);
        op.nearest = op.texels.wide > 0 && op.texels.high > 0 && vertices.size() > op.firstVertex;
        for (size_t i = op.firstVertex; i < vertices.size() && op.nearest; i += 4)
            op.nearest = landsTexelForPixel(&vertices[i], mvp, targetW, targetH, op.texels);
        uint8_t colouring = Op::PLAIN;
        for (size_t i = op.firstVertex; i < vertices.size() && colouring != Op::TINTED; ++i) {
            const Vertex& v = vertices[i];
            if ((v.r & v.g & v.b) != 255) colouring = Op::TINTED;
            else if (v.a != 255) colouring = Op::FADED;
        }
        // Without a picture the white texture adds nothing: skip reading it.
        if (trimming_ && op.texture == 0 && op.threshold < 0.f) colouring = Op::FLAT;
        op.colouring = colouring;
    }
    run(ops, vertices, orders, viewProjection);
}

void Renderer::uploadVertices(const std::vector<Vertex>& vertices, const std::vector<float>& orders) {
    // The depth order of every vertex (its quad's place in the frame), so that quads left out or drawn in
    // parts leave the depths of the others as they were.
    glBindBuffer(GL_ARRAY_BUFFER, orderVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(orders.size() * sizeof(float)), orders.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(POSITION);
    glEnableVertexAttribArray(COLOR);
    glEnableVertexAttribArray(TEXCOORD);
    glEnableVertexAttribArray(ORDER);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    boundProgram_ = 0;
    boundTexture_ = ~0u;
    boundBlend_ = BlendFunc::DISABLE;
    boundWindow_ = ~size_t(0);
    stateKnown_ = true;
}

void Renderer::pointAttributesAt(size_t firstQuad) {
    const size_t base = firstQuad * 4 * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, orderVbo_);
    glVertexAttribPointer(ORDER, 1, GL_FLOAT, GL_FALSE, sizeof(float),
                          reinterpret_cast<const void*>(firstQuad * 4 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
    glVertexAttribPointer(COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
    glVertexAttribPointer(TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
}

// Every vertex of the run goes to the GPU in one upload; batches then only pick their stretch of indices.
void Renderer::run(const std::vector<Op>& ops, const std::vector<Vertex>& vertices, const std::vector<float>& orders,
                   const Mat4& viewProjection) {
    if (vertices.empty() && ops.empty()) return;
    const unsigned runId = ++runCounter_;
    uploadVertices(vertices, orders);
    bool mvpSet[2][4] = {};
    for (const Op& op : ops) {
        if (op.kind == Op::CUSTOM) {
            // Custom commands clear stencil bits, which a scissor would limit.
            if (scissorOn_) {
                glDisable(GL_SCISSOR_TEST);
                scissorOn_ = false;
            }
            op.fn();
            if (runCounter_ != runId || !stateKnown_) {
                // The command drew through the renderer itself (a render target) or touched GL state.
                uploadVertices(vertices, orders);
                std::memset(mvpSet, 0, sizeof mvpSet);
            }
            continue;
        }
        const bool alphaTest = op.threshold >= 0.f && op.threshold < 1.f;
        const Program& program = programs_[alphaTest][op.colouring];
        if (!program.id || op.quadCount == 0) continue;
        if (boundProgram_ != program.id) {
            glUseProgram(program.id);
            boundProgram_ = program.id;
        }
        // The projection differs between the frame and render targets, so it is set once per run.
        if (!mvpSet[alphaTest][op.colouring]) {
            glUniformMatrix4fv(program.mvp, 1, GL_FALSE, viewProjection.m);
            // Two steps of a 24-bit depth buffer per quad: beyond the rounding of coplanar quads, yet
            // a few hundred quads add up to only a few units of height near the page plane.
            glUniform1f(program.depthStep, glIsEnabled(GL_DEPTH_TEST) ? 1.f / float(1 << 22) : 0.f);
            mvpSet[alphaTest][op.colouring] = true;
        }
        if (alphaTest) glUniform1f(program.threshold, op.threshold);
        const GLuint texture = op.texture ? op.texture : whiteTexture_;
        if (texture != boundTexture_) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture_ = texture;
        }
        if (!(op.blend == boundBlend_)) {
            // Coverage accumulates in the alpha channel the usual "over" way whatever the colour blending,
            // so render targets read back with honest alpha (transparent stays 0, opaque becomes 255).
            // Opaque pictures skip blending altogether: a software rasteriser has a much faster path
            // for unblended quads than for blending with factors ONE, ZERO.
            if (op.blend == BlendFunc::DISABLE) {
                glDisable(GL_BLEND);
            } else {
                if (boundBlend_ == BlendFunc::DISABLE) glEnable(GL_BLEND);
                glBlendFuncSeparate(op.blend.src, op.blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            boundBlend_ = op.blend;
        }
        if (op.clipped != scissorOn_) {
            if (op.clipped) glEnable(GL_SCISSOR_TEST);
            else glDisable(GL_SCISSOR_TEST);
            scissorOn_ = op.clipped;
        }
        if (op.clipped) glScissor(op.scissor[0], op.scissor[1], op.scissor[2], op.scissor[3]);
        if (op.nearest) setFilter(GL_NEAREST);
        // Attribute pointers stay put across batches: a batch only picks its stretch of the index buffer,
        // which numbers the vertices of a window of kMaxBatchQuads quads from the window's start.
        const size_t firstQuad = size_t(op.firstVertex) / 4;
        for (size_t done = 0; done < op.quadCount;) {
            const size_t quad = firstQuad + done;
            const size_t window = quad - quad % kMaxBatchQuads;
            const size_t n = std::min(op.quadCount - done, window + kMaxBatchQuads - quad);
            if (window != boundWindow_) {
                pointAttributesAt(window);
                boundWindow_ = window;
            }
            glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>((quad - window) * 6 * sizeof(GLushort)));
            ++drawCalls_;
            texelForPixelDraws_ += op.nearest;
            done += n;
        }
        if (op.nearest) setFilter(GL_LINEAR);
    }
    if (scissorOn_) {
        glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
    }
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
