/*
 * Draws a chosen fraction of a held sprite, either as a rectangular window or as a clockwise sweep
 * around a midpoint. Setters clamp and store their values, and the geometry is rebuilt from them
 * and from the sprite's current quad on every draw. Both shapes go through lerpCorner, which turns
 * normalised sprite coordinates into vertices, so position and texture coordinates are cut at the
 * same place. The sprite is retained while held and is used only as a source of quad, texture,
 * colour and blending.
 */
#include "engine/nodes/ProgressTimer.h"

#include "engine/render/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace eng {
namespace {

// The argument order also turns NaN into 0, because std::max keeps its first argument when the
// comparison fails.
float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

Vertex lerpCorner(const Quad& q, float s, float t) {
    // Bilinear blend of the sprite's corners at normalised (s, t).
    auto mix = [](float a, float b, float k) { return a + (b - a) * k; };
    // Colour and opacity are copied from the bottom-left corner and not blended, so callers give
    // all four corners the same tint beforehand.
    Vertex v = q.bl;
    const float bu = mix(q.bl.u, q.br.u, s), tu = mix(q.tl.u, q.tr.u, s);
    const float bv = mix(q.bl.v, q.br.v, s), tv = mix(q.tl.v, q.tr.v, s);
    v.x = mix(mix(q.bl.x, q.br.x, s), mix(q.tl.x, q.tr.x, s), t);
    v.y = mix(mix(q.bl.y, q.br.y, s), mix(q.tl.y, q.tr.y, s), t);
    v.z = 0.f;
    v.u = mix(bu, tu, t);
    v.v = mix(bv, tv, t);
    return v;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new (std::nothrow) ProgressTimer();
    if (timer && timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

ProgressTimer::ProgressTimer() { _anchorPoint = Vec2(0.5f, 0.5f); }

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    // A null sprite still counts as success; the timer then has zero size and draws nothing.
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retaining the new sprite before releasing the old one keeps it alive if the old one held its
    // last other reference.
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    // The size is taken only here, so a later resize of the same sprite does not reach the timer.
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::min(100.f, std::max(0.f, percentage)); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

std::string ProgressTimer::getDescription() const { return classNameOf(this); }

// The window is centred on the midpoint, then shifted inside 0..1 without changing its size. With
// midpoint (0, 0.5), rate (1, 0) and 25 percent, half is (0.125, 0.5), x runs from -0.125 to
// 0.125, and the shift makes it 0..0.25 while y stays 0..1.
void ProgressTimer::visibleBounds(Vec2& min, Vec2& max) const {
    const float alpha = _percentage / 100.f;
    // Along an axis that follows the percentage the shown extent is alpha; along one that does not, all.
    const Vec2 half = Vec2((1.f - _barChangeRate.x) + alpha * _barChangeRate.x,
                           (1.f - _barChangeRate.y) + alpha * _barChangeRate.y) * 0.5f;
    min = _midpoint - half;
    max = _midpoint + half;
    // Slide the window back inside the sprite when the midpoint sits near an edge.
    if (min.x < 0.f) { max.x -= min.x; min.x = 0.f; }
    if (max.x > 1.f) { min.x -= max.x - 1.f; max.x = 1.f; }
    if (min.y < 0.f) { max.y -= min.y; min.y = 0.f; }
    if (max.y > 1.f) { min.y -= max.y - 1.f; max.y = 1.f; }
    // The window is never wider than 1, so after the shifts this only trims rounding errors.
    min = Vec2(clamp01(min.x), clamp01(min.y));
    max = Vec2(clamp01(max.x), clamp01(max.y));
}

void ProgressTimer::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
    // Zero percent must stop here: with a change rate of (0, 0) visibleBounds would still return
    // the whole sprite.
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0.f) return;
    if (_type == Type::BAR)
        drawBar(renderer, transform);
    else
        drawRadial(renderer, transform);
}

void ProgressTimer::drawBar(Renderer& renderer, const Mat4& transform) {
    Vec2 min, max;
    visibleBounds(min, max);
    if (_reverse) {
        // The shown window mirrors about the midpoint.
        const Vec2 m0(1.f - max.x, 1.f - max.y), m1(1.f - min.x, 1.f - min.y);
        // Low and high ends swap when mirrored, so 0..0.25 becomes 0.75..1. An axis that ignores
        // the percentage is left alone.
        if (_barChangeRate.x > 0.f) { min.x = m0.x; max.x = m1.x; }
        if (_barChangeRate.y > 0.f) { min.y = m0.y; max.y = m1.y; }
    }
    Quad full = _sprite->makeQuad();
    const Color3B c = _sprite->getColor();
    // Opacities multiply on a 0..255 scale, rounding down: 128 and 128 give 64.
    const uint8_t a = uint8_t(unsigned(_sprite->getOpacity()) * unsigned(_displayedOpacity) / 255u);
    for (Vertex* v : {&full.bl, &full.br, &full.tl, &full.tr}) {
        v->r = uint8_t(unsigned(c.r) * _displayedColor.r / 255u);
        v->g = uint8_t(unsigned(c.g) * _displayedColor.g / 255u);
        v->b = uint8_t(unsigned(c.b) * _displayedColor.b / 255u);
        v->a = a;
    }
    Quad q;
    q.bl = lerpCorner(full, min.x, min.y);
    q.br = lerpCorner(full, max.x, min.y);
    q.tl = lerpCorner(full, min.x, max.y);
    q.tr = lerpCorner(full, max.x, max.y);
    renderer.addQuads(_globalZOrder, _sprite->getTexture()->mapToStorage(&q, 1), _sprite->getBlendFunc(), &q, 1,
                      transform);
}

// A clockwise sweep from twelve o'clock around the midpoint, built from thin wedges.
void ProgressTimer::drawRadial(Renderer& renderer, const Mat4& transform) {
    Quad full = _sprite->makeQuad();
    const uint8_t a = uint8_t(unsigned(_sprite->getOpacity()) * unsigned(_displayedOpacity) / 255u);
    for (Vertex* v : {&full.bl, &full.br, &full.tl, &full.tr}) v->a = a;
    const float sweep = _percentage / 100.f * 6.2831853f;
    // Each wedge spans at most 0.1 radian: 25 percent sweeps about 1.571 and takes 16 wedges, a
    // full turn takes 63.
    const int steps = std::max(1, int(std::ceil(sweep / 0.1f)));
    const Vertex centre = lerpCorner(full, _midpoint.x, _midpoint.y);
    auto edgePoint = [&](float angle) {
        // Where the ray from the midpoint at this angle (clockwise from up) leaves the unit square.
        const float dx = std::sin(angle) * (_reverse ? -1.f : 1.f), dy = std::cos(angle);
        // The nearest side hit wins. Sine and cosine are never both near zero, so at least one
        // test below replaces this start value; the thresholds avoid dividing by almost nothing.
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (1.f - _midpoint.x) / dx);
        if (dx < -1e-6f) t = std::min(t, -_midpoint.x / dx);
        if (dy > 1e-6f) t = std::min(t, (1.f - _midpoint.y) / dy);
        if (dy < -1e-6f) t = std::min(t, -_midpoint.y / dy);
        return lerpCorner(full, clamp01(_midpoint.x + dx * t), clamp01(_midpoint.y + dy * t));
    };
    std::vector<Quad> wedges;
    wedges.reserve(size_t(steps));
    for (int i = 0; i < steps; ++i) {
        // A wedge's end angle is computed exactly like the next one's start, so neighbours share
        // an edge without a gap.
        const float a0 = sweep * float(i) / float(steps), a1 = sweep * float(i + 1) / float(steps);
        Quad w;
        // Two corners sit on the centre, which collapses the quad into a triangle.
        w.bl = centre;
        w.br = edgePoint(a0);
        w.tl = centre;
        w.tr = edgePoint(a1);
        wedges.push_back(w);
    }
    renderer.addQuads(_globalZOrder, _sprite->getTexture()->mapToStorage(wedges.data(), wedges.size()),
                      _sprite->getBlendFunc(), wedges.data(), wedges.size(), transform);
}

} // namespace eng
