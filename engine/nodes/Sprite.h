// A textured rectangle: a whole picture, a rectangle of it, or a sprite frame; tinted by its colour and
// opacity, flippable on either axis.
#pragma once

#include "engine/nodes/Animation.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node, public FrameTarget {
public:
    static Sprite* create();
    // Null when the file is missing or is not a readable picture.
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    Sprite();
    ~Sprite() override;
    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithTexture(Texture2D* texture);
    // rect is in texture pixels from the top-left of the picture.
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole of the new texture.
    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& fileName);
    Texture2D* getTexture() const { return _texture; }
    // Also sets the content size to the rectangle's size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& fileName);
    // A new (auto-released) frame for the texture and rectangle shown now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Frame animations: a frame is a SpriteFrame or a whole Texture2D.
    void setDisplayFrame(Ref* frame) override;
    Ref* getDisplayFrame() const override;

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    std::string getDescription() const override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

    // The quad this sprite draws in its own space, with texture coordinates, colour and flips applied.
    Quad makeQuad() const;
    // Draws a see-through picture in parts: what shows nothing left out, the opaque middle unblended.
    // False when it is better drawn whole.
    bool drawInParts(Renderer& renderer, const Mat4& transform, const Quad& quad, const BlendFunc& whole) const;

protected:
    Texture2D* _texture = nullptr;
    Rect _rect;
    mutable SpriteFrame* _shownFrame = nullptr; // retained; what getDisplayFrame hands out
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace eng
