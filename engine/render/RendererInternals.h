// What the renderer's own source files share: matrix and pixel helpers, the vertex attributes and the
// batch limit. Not for use outside the renderer.
#pragma once

#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng::render_internal {

// Quads per draw call: 16-bit indices address at most 65536 vertices.
inline constexpr size_t kMaxBatchQuads = 65536 / 4;

enum Attribute : GLuint { POSITION = 0, COLOR = 1, TEXCOORD = 2, ORDER = 3 };

// Links the program for one colouring (Renderer::Op), with or without the alpha test; 0 when it fails.
GLuint buildProgram(int colouring, bool alphaTest);

// Column-major 4x4 helpers on plain arrays so the renderer's maths does not depend on Mat4's API.
struct M4 {
    float m[16];
};

inline M4 identity() {
    M4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.f;
    return r;
}

inline M4 multiply(const M4& a, const M4& b) {
    M4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.f;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

inline M4 ortho(float l, float r, float b, float t, float n, float f) {
    M4 o = identity();
    o.m[0] = 2.f / (r - l);
    o.m[5] = 2.f / (t - b);
    o.m[10] = -2.f / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

inline M4 perspective(float fovyDegrees, float aspect, float n, float f) {
    M4 p{};
    const float t = 1.f / std::tan(fovyDegrees * 3.14159265358979f / 360.f);
    p.m[0] = t / aspect;
    p.m[5] = t;
    p.m[10] = (f + n) / (n - f);
    p.m[11] = -1.f;
    p.m[14] = 2.f * f * n / (n - f);
    return p;
}

inline M4 translation(float x, float y, float z) {
    M4 t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

inline M4 fromMat4(const Mat4& m) {
    M4 r;
    std::memcpy(r.m, m.m, sizeof r.m);
    return r;
}

inline Mat4 toMat4(const M4& m) {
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


// Where a command's quads lie in the design area.
inline Renderer::Box boundsOf(const Quad* quads, size_t count) {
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

inline bool overlaps(const Renderer::Box& a, const Renderer::Box& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// A quad's corners in target pixels; false when a corner lies behind the eye.
inline bool toPixels(const Quad& q, const M4& mvp, int targetW, int targetH, float (&px)[4], float (&py)[4]) {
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
inline bool outsideTarget(const Quad& q, const M4& mvp, int targetW, int targetH) {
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

inline PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? PixelRect{} : r;
}

// Rasterisers snap corners to a sub-pixel grid (llvmpipe to 1/256 of a pixel): pixel centres nearer an
// edge than this may fall either side of it.
inline constexpr float kEdgeSlack = 1.f / 64.f;

// Every pixel the quad may touch (a pixel is drawn when its centre lies inside), within the target.
inline PixelRect outerPixels(const Quad& q, const M4& mvp, int targetW, int targetH) {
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
inline PixelRect innerPixels(const Quad& q, const M4& mvp, int targetW, int targetH) {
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
inline constexpr float kTableSlack = 1e-3f;

inline bool raised(const Quad& q) {
    return std::fabs(q.bl.z) > kTableSlack || std::fabs(q.br.z) > kTableSlack || std::fabs(q.tl.z) > kTableSlack ||
           std::fabs(q.tr.z) > kTableSlack;
}

}  // namespace eng::render_internal
