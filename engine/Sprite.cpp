/*
 * Shows a rectangle of a texture as one coloured quad. The create functions run an init, and the
 * texture-based ones meet in initWithTexture with a rectangle; later changes go through the
 * texture and frame setters. Both routes end in setTextureRect, so the content size follows the
 * shown rectangle. draw turns the current state into a quad and queues it with the renderer. The
 * sprite holds its own reference on _texture and on _shownFrame, a cached frame that
 * getDisplayFrame rebuilds once it no longer matches.
 */
#include "engine/Sprite.h"

#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <new>

namespace eng {
namespace {

// Allocates, runs the given init and hands back an autoreleased sprite. A sprite whose init failed
// has not been autoreleased yet, so a plain delete frees it; the same delete does nothing after a
// failed allocation.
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

// Accepts a SpriteFrame or a Texture2D; null or an object of another type changes nothing.
void Sprite::setDisplayFrame(Ref* frame) {
    if (auto* sf = dynamic_cast<SpriteFrame*>(frame)) {
        setSpriteFrame(sf);
        // Retained before the old frame is released, since both can be the same object.
        sf->retain();
        if (_shownFrame) _shownFrame->release();
        _shownFrame = sf;
    } else if (auto* texture = dynamic_cast<Texture2D*>(frame)) {
        setTexture(texture);
    }
}

Ref* Sprite::getDisplayFrame() const {
    if (!_texture) return nullptr;
    // The cached frame is reused while texture and rectangle still match, so repeated calls return
    // the same object. The sprite owns that reference, not the caller.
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

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !Node::init()) return false;
    // Taking the new reference first keeps the texture alive when it is the one already held.
    texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    return frame && initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    // A different texture resets the rectangle to the whole picture; passing the current one
    // returns above and keeps the rectangle.
    setTextureRect(texture ? wholeTexture(texture) : Rect());
}

void Sprite::setTexture(const std::string& fileName) {
    if (Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName)) setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    Texture2D* texture = frame->getTexture();
    // Frames cut from one sheet share a texture, so switching between them changes only the
    // rectangle.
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

Quad Sprite::makeQuad() const {
    const float w = _contentSize.width, h = _contentSize.height;
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    // The pixel sizes are divisors below; without usable ones the quad keeps the full 0..1 range.
    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        const float pw = float(_texture->getPixelsWide()), ph = float(_texture->getPixelsHigh());
        // With a 64 pixel wide texture and a rect at x 32, width 32, u0 is 0.5 and u1 is 1.
        u0 = _rect.getMinX() / pw;
        u1 = _rect.getMaxX() / pw;
        // Texture rows run from the top of the picture, so the quad's top edge samples the rect's min y.
        v0 = _rect.getMinY() / ph;
        v1 = _rect.getMaxY() / ph;
    }
    // A flip swaps texture coordinates only, so the quad's corners stay where they are.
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

void Sprite::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
    if (!_texture || _contentSize.width <= 0.f || _contentSize.height <= 0.f) return;
    Quad q = makeQuad();
    const Texture2D::DrawSource source = _texture->drawSource(q);
    // When source alpha is 1 everywhere, normal alpha blending just writes the source colour, so
    // blending can be switched off. Any other blend mode, such as additive, must keep its own
    // function.
    const bool solid = _texture->isOpaque() && _displayedOpacity == 255 && _blend == BlendFunc::ALPHA_NON_PREMULTIPLIED;
    renderer.addQuads(_globalZOrder, source.name, solid ? BlendFunc::DISABLE : _blend, &q, 1, transform, -1.f,
                      source.texels);
}

} // namespace eng
