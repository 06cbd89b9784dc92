// A rectangle of a texture that a sprite shows; frame animations swap these.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <string>

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The whole picture of a file (through the texture cache); null when it cannot be loaded.
    static SpriteFrame* create(const std::string& fileName);
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture);

    SpriteFrame() = default;
    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return texture_; }
    // In texture pixels, from the top-left of the picture.
    const Rect& getRect() const { return rect_; }
    Size getOriginalSize() const { return rect_.size; }

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
};

} // namespace eng
