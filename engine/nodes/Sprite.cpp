/*
 * Builds sprites and turns the texture, rectangle, tint, opacity and flips they hold into quads
 * for the renderer. The init and set methods keep one retained texture and pass its rectangle
 * through setTextureRect, which also sets the content size. On drawing, makeQuad produces the full
 * quad, then draw picks the cheapest form that gives the same picture: nothing, a flat colour,
 * clipped parts from drawInParts, or the whole quad. Frame animations go through setDisplayFrame
 * and getDisplayFrame, which share a retained frame object.
 */
#include "engine/nodes/Sprite.h"

#include "engine/scene/Director.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace eng {
namespace {

// Shared by the create functions: init runs on a fresh sprite, and only a successful one is
// autoreleased. On failure the sprite is deleted directly, so its destructor gives back whatever
// init had already retained, and the caller gets null.
template <class Init>
Sprite* makeSprite(Init init) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Rect wholeTexture(const Texture2D* texture) {
    const Size s = texture->getContentSize();
    return Rect(0, 0, s.width, s.height);
}

} // namespace

Sprite* Sprite::create() {
    return makeSprite([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& fileName) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(fileName); });
}
Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return makeSprite([&](Sprite* s) {
        Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
        // A failed load short-circuits to false, so makeSprite deletes the sprite and create
        // returns null.
        return t && s->initWithTexture(t, rect);
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    if (_shownFrame) _shownFrame->release();
    if (_texture) _texture->release();
}

// Accepts either kind of frame and ignores other objects, null included. The new frame is retained
// before the old one is released, so setting the frame already held cannot destroy it on the way.
void Sprite::setDisplayFrame(Ref* frame) {
    if (auto* sf = dynamic_cast<SpriteFrame*>(frame)) {
        setSpriteFrame(sf);
        sf->retain();
        if (_shownFrame) _shownFrame->release();
        _shownFrame = sf;
    } else if (auto* texture = dynamic_cast<Texture2D*>(frame)) {
        setTexture(texture);
    }
}

// Hands back the held frame while it still matches the texture and rectangle; otherwise it makes
// one and keeps it. Repeated calls therefore return the same object until the picture changes. The
// sprite owns the reference, so a caller that outlives it must retain its own.
Ref* Sprite::getDisplayFrame() const {
    if (!_texture) return nullptr;
    if (!isFrameDisplayed(_shownFrame)) {
        SpriteFrame* now = SpriteFrame::createWithTexture(_texture, _rect);
        if (!now) return nullptr;
        now->retain();
        if (_shownFrame) _shownFrame->release();
        _shownFrame = now;
    }
    return _shownFrame;
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) { return texture && initWithTexture(texture, wholeTexture(texture)); }

// Can be called again on a live sprite: the new texture is retained before the old one goes, which
// matters when both are the same object.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !Node::init()) return false;
    texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    return frame && initWithTexture(frame->getTexture(), frame->getRect());
}

// Null empties the sprite, and draw then returns early. The change always covers the whole new
// texture, so a caller wanting part of it sets the rectangle afterwards.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    setTextureRect(texture ? wholeTexture(texture) : Rect());
}

// A file that cannot be loaded leaves the present picture in place.
void Sprite::setTexture(const std::string& fileName) {
    if (Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName)) setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

// A null frame, or one without a texture, changes nothing. Frames cut from the same texture only
// move the rectangle, with no retain or release.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& fileName) { setSpriteFrame(SpriteFrame::create(fileName)); }

SpriteFrame* Sprite::getSpriteFrame() const { return _texture ? SpriteFrame::createWithTexture(_texture, _rect) : nullptr; }

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

std::string Sprite::getDescription() const { return classNameOf(this); }

// Texture coordinates are the rectangle divided by the texture's pixel size: a rectangle from x 64
// to 192 in a 256-pixel-wide texture gives u 0.25 to 0.75. Without a usable size they stay 0 to 1.
Quad Sprite::makeQuad() const {
    const float w = _contentSize.width, h = _contentSize.height;
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        const float pw = float(_texture->getPixelsWide()), ph = float(_texture->getPixelsHigh());
        u0 = _rect.getMinX() / pw;
        u1 = _rect.getMaxX() / pw;
        // Texture rows run from the top of the picture, so the quad's top edge samples the rect's min y.
        v0 = _rect.getMinY() / ph;
        v1 = _rect.getMaxY() / ph;
    }
    // Flips swap only the texture coordinates; the corners stay put, so position and size are
    // unaffected.
    if (_flippedX) std::swap(u0, u1);
    if (_flippedY) std::swap(v0, v1);
    const Color3B c = _displayedColor;
    const uint8_t a = _displayedOpacity;
    Quad q;
    q.bl = {0.f, 0.f, 0.f, c.r, c.g, c.b, a, u0, v1};
    q.br = {w, 0.f, 0.f, c.r, c.g, c.b, a, u1, v1};
    q.tl = {0.f, h, 0.f, c.r, c.g, c.b, a, u0, v0};
    q.tr = {w, h, 0.f, c.r, c.g, c.b, a, u1, v0};
    return q;
}

// Returns true once the picture has been dealt with, even if nothing was queued, and false with
// nothing queued, so the caller can still draw it whole.
bool Sprite::drawInParts(Renderer& renderer, const Mat4& transform, const Quad& quad, const BlendFunc& wholeBlend) const {
    const PictureCoverage& coverage = _texture->getCoverage();
    // Parts are scissor rectangles, which only fit a picture that stays upright in the window: in the 3D
    // projection, one lying on the table (z = 0 all over, as a book's page at rest, even turned over).
    if (!renderer.isTrimming() || !coverage.known() || transform.m[1] != 0.f || transform.m[4] != 0.f ||
        renderer.getStencilThreshold() >= 0.f)
        return false;
    // Terms 3 and 7 would bring in perspective. The sum bounds how far any corner can leave z = 0:
    // a 200-wide sprite with m[2] at 0.000001 already reaches 0.0002, over the limit, and is drawn
    // whole.
    if (renderer.getProjection() != Renderer::Projection::_2D &&
        (transform.m[3] != 0.f || transform.m[7] != 0.f ||
         std::fabs(transform.m[2]) * _contentSize.width + std::fabs(transform.m[6]) * _contentSize.height +
                 std::fabs(transform.m[14]) > 1e-4f))
        return false;
    // Under these two blends a texel with zero alpha leaves the target unchanged, which is what
    // allows clear areas to be left out.
    const bool over = _blend == BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (!over && !(_blend == BlendFunc::ADDITIVE)) return false;
    const float minX = _rect.getMinX(), maxX = _rect.getMaxX(), minY = _rect.getMinY(), maxY = _rect.getMaxY();
    if (maxX <= minX || maxY <= minY) return false;
    // The picture's own areas cut to the sprite's rectangle, in texels.
    const auto cut = [&](const PictureCoverage::Area& a) {
        Renderer::Box b{std::max(minX, float(a.x0)), std::max(minY, float(a.y0)), std::min(maxX, float(a.x1)),
                        std::min(maxY, float(a.y1))};
        // A missed overlap must become an empty box: sides of -10 and -5 would otherwise multiply
        // to a positive area of 50.
        if (a.empty() || b.maxX <= b.minX || b.maxY <= b.minY) b = {0.f, 0.f, 0.f, 0.f};
        return b;
    };
    const Renderer::Box visible = cut(coverage.visible());
    // Areas in design units (about window pixels): a picture scaled up saves that much more.
    const double unitsPerTexel = std::fabs(double(transform.m[0]) * double(transform.m[5])) *
                                 double(_contentSize.width / (maxX - minX)) * double(_contentSize.height / (maxY - minY));
    const auto area = [unitsPerTexel](const Renderer::Box& b) {
        return double(b.maxX - b.minX) * double(b.maxY - b.minY) * unitsPerTexel;
    };
    const double whole = area({minX, minY, maxX, maxY});
    // Each part is one more draw call; only large savings pay for them. The middle is either opaque (drawn
    // unblended, only at full opacity with the usual blending) or clear (a ring's: left out).
    constexpr double kWorthIt = 128.0 * 128.0;
    // The threshold is 16384 square units. At scale 2, with content size equal to the rectangle, a
    // texel covers 4 units, so a 64 x 64 texel middle just reaches it.
    Renderer::Box middle{0.f, 0.f, 0.f, 0.f};
    bool solidMiddle = false;
    if (const Renderer::Box solid = cut(coverage.solid());
        over && _displayedOpacity == 255 && area(solid) >= kWorthIt) {
        middle = solid;
        // Needs full opacity and the usual blend, because any lower opacity, or additive blending,
        // has to mix with what lies beneath.
        solidMiddle = true;
    } else if (const Renderer::Box hole = cut(coverage.hole()); area(hole) >= kWorthIt) {
        middle = hole;
    }
    // With no middle, trimming the edges alone must pay: at scale 1, a 256 x 256 picture whose
    // visible part is 256 x 200 saves 14336 and is drawn whole.
    if (area(middle) == 0.0 && whole - area(visible) < kWorthIt) return false;

    // Texel rectangle to node space (rows run from the top; flips mirror).
    const float w = _contentSize.width, h = _contentSize.height;
    // With a 100-high rectangle and equal content height, texel rows 0 to 30 become node y 70 to
    // 100. Flipped on y they become 30 and 0, so the corners are put back in order with min and
    // max.
    const float sx = w / (maxX - minX), sy = h / (maxY - minY);
    const auto toNode = [&](const Renderer::Box& t) {
        float x0 = (t.minX - minX) * sx, x1 = (t.maxX - minX) * sx;
        float y0 = (maxY - t.maxY) * sy, y1 = (maxY - t.minY) * sy;
        if (_flippedX) x0 = w - x0, x1 = w - x1;
        if (_flippedY) y0 = h - y0, y1 = h - y1;
        return Renderer::Box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    };
    Quad q = quad;
    const Texture2D::DrawSource source = _texture->drawSource(q);
    // One record goes with all the pieces below, tying them to a single picture and to the blend
    // its whole quad would have used.
    const Renderer::PartOf part{renderer.newPicture(), wholeBlend};
    // Submits the full quad each time and lets the clip box cut it, so texture coordinates need no
    // adjusting per piece. Empty strips, as when the middle touches an edge, are dropped.
    const auto draw = [&](const Renderer::Box& texels, const BlendFunc& blend) {
        if (texels.maxX <= texels.minX || texels.maxY <= texels.minY) return;
        const Renderer::Box clip = toNode(texels);
        renderer.addQuads(_globalZOrder, source.name, blend, &q, 1, transform, -1.f, source.texels, &clip, &part);
    };
    if (area(visible) == 0.0) {
        // Nothing shows; in 3D the picture still goes in (as a part with nothing in its clip), for a
        // frame that must draw it whole to keep the depths it writes.
        if (renderer.getProjection() != Renderer::Projection::_2D) {
            const Renderer::Box nothing{0.f, 0.f, 0.f, 0.f};
            renderer.addQuads(_globalZOrder, source.name, _blend, &q, 1, transform, -1.f, source.texels, &nothing, &part);
        }
        return true;
    }
    if (area(middle) == 0.0) {
        draw(visible, _blend);
        return true;
    }
    // The opaque middle unblended (a clear one not at all), and the frame around it in four strips.
    if (solidMiddle) draw(middle, BlendFunc::DISABLE);
    // The strips must not overlap, or shared pixels would blend twice. For a visible area of 256 x
    // 256 with a middle from 64 to 192 both ways, the first two are 256 x 64 at full width and the
    // last two 64 x 128 beside the middle.
    draw({visible.minX, visible.minY, visible.maxX, middle.minY}, _blend);
    draw({visible.minX, middle.maxY, visible.maxX, visible.maxY}, _blend);
    draw({visible.minX, middle.minY, middle.minX, middle.maxY}, _blend);
    draw({middle.maxX, middle.minY, visible.maxX, middle.maxY}, _blend);
    return true;
}

void Sprite::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
    if (!_texture || _contentSize.width <= 0.f || _contentSize.height <= 0.f) return;
    const bool stencil = renderer.getStencilThreshold() >= 0.f;
    // While a stencil threshold is set, even a picture that leaves no trace in colour is
    // submitted.
    if (renderer.isTrimming() && !stencil && leavesNoTrace(_displayedOpacity, _blend)) return;
    Quad q = makeQuad();
    // An opaque texture at full opacity simply replaces what is under it, so blending can be
    // switched off with the same result.
    const bool solid = _texture->isOpaque() && _displayedOpacity == 255 && _blend == BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const BlendFunc blend = solid ? BlendFunc::DISABLE : _blend;
    const Color3B c = _displayedColor;
    // The bitwise and is 255 only when all three channels are: 255, 255 and 254 give 254, which
    // counts as tinted.
    if (renderer.isTrimming() && !stencil && _texture->isOneColour() && _displayedOpacity == 255 &&
        (c.r & c.g & c.b) == 255) {
        // Untinted, one colour everywhere: the same pixels as a flat quad of that colour.
        const Color4B one = _texture->getOneColour();
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            v->r = one.r;
            v->g = one.g;
            v->b = one.b;
            v->a = one.a;
        }
        // Texture name 0 goes with the flat quad; the colour now sits in the vertices.
        renderer.addQuads(_globalZOrder, 0, blend, &q, 1, transform);
        return;
    }
    if (drawInParts(renderer, transform, q, blend)) return;
    const Texture2D::DrawSource source = _texture->drawSource(q);
    renderer.addQuads(_globalZOrder, source.name, blend, &q, 1, transform, -1.f, source.texels);
}

} // namespace eng
