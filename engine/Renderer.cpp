#include "engine/Renderer.h"

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/TransitionScene.h"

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
    // Once something draws, fades between scenes get a painted curtain instead of an empty node.
    TransitionFade::setCurtainFactory([](const Color3B& color, const Size& size) -> Node* {
        return LayerColor::create(Color4B(color, 255), size.width, size.height);
    });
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
    if (Director* director = Director::peekInstance()) {
        directorDepthTest_ = director->isDepthTest();
        const Size frame = director->getFramePixelSize();
        setViewportSize(int(std::lround(frame.width)), int(std::lround(frame.height)));
        setDesignSize(director->getWinSize());
        setProjection(director->getProjection() == eng::Projection::_3D ? Projection::_3D : Projection::_2D);
        // Touches are mapped back through the director's matrix, so drawing uses the very same one.
        directorProjection_ = director->getProjectionMatrix();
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
    const bool depth = projection_ == Projection::_3D && (depthTest_ || directorDepthTest_);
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
    execute(0, frameProjection(), viewportW_, viewportH_, projection_ == Projection::_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    stencilLayers_.clear();
}

void Renderer::addQuads(float globalZ, GLuint texture, const BlendFunc& blend, const Quad* quads, size_t count,
                        const Mat4& transform, float alphaThreshold, Texels texels, const Box* clip) {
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
                          clip != nullptr, box});
}

void Renderer::addCommand(float globalZ, std::function<void()> fn) {
    Queue& q = currentQueue();
    const auto index = uint32_t(q.functions.size());
    q.functions.push_back(std::move(fn));
    q.commands.push_back({globalZ, Command::CUSTOM, 0, BlendFunc::DISABLE, -1.f, index, 0, {}, false, {}});
}

void Renderer::pushGroup(float globalZ) {
    const auto index = uint32_t(queues_.size());
    queues_.emplace_back();
    currentQueue().commands.push_back({globalZ, Command::GROUP, 0, BlendFunc::DISABLE, -1.f, index, 0, {}, false, {}});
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

// The area in pixels of the part of a quad inside the target: the outline clipped edge by edge.
double pixelArea(const Quad& q, const M4& mvp, int targetW, int targetH) {
    float qx[4], qy[4];
    if (!toPixels(q, mvp, targetW, targetH, qx, qy)) return 0.0;
    std::vector<std::pair<double, double>> poly, next;
    for (int i = 0; i < 4; ++i) poly.emplace_back(qx[i], qy[i]);
    const double limit[4] = {0.0, double(targetW), 0.0, double(targetH)};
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

// How far back a command may travel to join a batch of its texture, in batches and in pictures passed.
constexpr size_t kMergeWindowOps = 48;
constexpr size_t kMergeWindowBoxes = 512;

} // namespace

void Renderer::plan(size_t queueIndex, std::vector<Op>& ops, bool reorder) {
    if (queueIndex >= queues_.size()) return;
    Queue& q = queues_[queueIndex];
    q.order.resize(q.commands.size());
    for (size_t i = 0; i < q.order.size(); ++i) q.order[i] = uint32_t(i);
    std::stable_sort(q.order.begin(), q.order.end(),
                     [&q](uint32_t a, uint32_t b) { return q.commands[a].z < q.commands[b].z; });
    for (uint32_t index : q.order) {
        const Command& c = queues_[queueIndex].commands[index];
        if (c.kind == Command::GROUP) {
            plan(c.first, ops, reorder);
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
        target->parts.push_back({quads, c.count});
        target->boxes.push_back(box);
        target->quadCount += c.count;
    }
}

namespace {

// Whether one of the batch's quads is an upright opaque picture drawn unblended over the whole target:
// everything drawn before it is painted over.
bool coversTarget(const std::vector<std::pair<const Quad*, uint32_t>>& parts, const M4& mvp, int targetW, int targetH) {
    for (const auto& [quads, count] : parts)
        for (uint32_t i = 0; i < count; ++i) {
            float px[4], py[4]; // bl, br, tr, tl
            if (!toPixels(quads[i], mvp, targetW, targetH, px, py)) continue;
            const bool upright = px[0] == px[3] && px[1] == px[2] && py[0] == py[1] && py[2] == py[3];
            if (upright && std::min(px[0], px[1]) <= 0.f && std::max(px[0], px[1]) >= float(targetW) &&
                std::min(py[0], py[2]) <= 0.f && std::max(py[0], py[2]) >= float(targetH))
                return true;
        }
    return false;
}

} // namespace

void Renderer::execute(size_t queueIndex, const Mat4& viewProjection, int targetW, int targetH, bool reorder) {
    std::vector<Op> ops;
    plan(queueIndex, ops, reorder);
    std::vector<Vertex> vertices;
    const M4 mvp = fromMat4(viewProjection);
    // With the depth test on every quad's depth step counts from the start of the run, so none is dropped.
    const bool cull = trimming_ && !glIsEnabled(GL_DEPTH_TEST);
    if (cull && !glIsEnabled(GL_STENCIL_TEST)) {
        // A window-filling opaque picture (a screen's backdrop over the screen it covers) hides all that
        // was drawn before it. Custom commands are never passed: they may set up a stencil or draw into
        // a render target that is shown later.
        size_t covered = 0;
        for (size_t i = 0; i < ops.size() && ops[i].kind == Op::BATCH; ++i)
            if (ops[i].blend == BlendFunc::DISABLE && ops[i].threshold < 0.f && !ops[i].clipped &&
                coversTarget(ops[i].parts, mvp, targetW, targetH))
                covered = i;
        ops.erase(ops.begin(), ops.begin() + ptrdiff_t(covered));
    }
    for (Op& op : ops) {
        op.firstVertex = uint32_t(vertices.size());
        double area = 0.0;
        for (const auto& [quads, count] : op.parts)
            for (uint32_t i = 0; i < count; ++i) {
                const Quad& quad = quads[i];
                if (cull && outsideTarget(quad, mvp, targetW, targetH)) continue;
                vertices.insert(vertices.end(), &quad.bl, &quad.bl + 4);
                area += pixelArea(quad, mvp, targetW, targetH);
            }
        op.quadCount = uint32_t((vertices.size() - op.firstVertex) / 4);
        if (op.clipped) {
            // The pixels whose centres lie inside the clip: neighbouring clips share their edges exactly.
            const float* m = mvp.m;
            const auto column = [&](float x) {
                const float px = (m[0] * x + m[12] + 1.f) * 0.5f * float(targetW);
                return std::clamp(int(std::ceil(px - 0.5f)), 0, targetW);
            };
            const auto row = [&](float y) {
                const float py = (m[5] * y + m[13] + 1.f) * 0.5f * float(targetH);
                return std::clamp(int(std::ceil(py - 0.5f)), 0, targetH);
            };
            const int x0 = column(op.clip.minX), x1 = column(op.clip.maxX);
            const int y0 = row(op.clip.minY), y1 = row(op.clip.maxY);
            op.scissor[0] = std::min(x0, x1);
            op.scissor[1] = std::min(y0, y1);
            op.scissor[2] = std::abs(x1 - x0);
            op.scissor[3] = std::abs(y1 - y0);
            area = std::min(area, double(op.scissor[2]) * op.scissor[3]);
            if (op.scissor[2] == 0 || op.scissor[3] == 0) op.quadCount = 0;
        }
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
    run(ops, vertices, viewProjection);
}

void Renderer::uploadVertices(const std::vector<Vertex>& vertices) {
    if (vertices.size() > orderCapacity_) {
        // The quad number of every vertex of a run, kept on the GPU and only ever grown.
        orderCapacity_ = std::max<size_t>(vertices.size(), 4096);
        std::vector<float> order(orderCapacity_);
        for (size_t i = 0; i < order.size(); ++i) order[i] = float(i / 4);
        glBindBuffer(GL_ARRAY_BUFFER, orderVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(order.size() * sizeof(float)), order.data(), GL_STATIC_DRAW);
    }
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
void Renderer::run(const std::vector<Op>& ops, const std::vector<Vertex>& vertices, const Mat4& viewProjection) {
    if (vertices.empty() && ops.empty()) return;
    const unsigned runId = ++runCounter_;
    uploadVertices(vertices);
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
                uploadVertices(vertices);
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
