/*
 * Creates autoreleased frames that pair a retained texture with a rectangle of it. The file
 * versions fetch the texture from the director's cache first, and each path ends in
 * createWithTexture with a rectangle, which returns null when there is no texture.
 */
#include "engine/nodes/SpriteFrame.h"

#include "engine/scene/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& fileName) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    return texture ? createWithTexture(texture) : nullptr;
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* frame = new SpriteFrame();
    // A failed frame was not autoreleased yet, so this release drops its only reference.
    if (!frame->initWithTexture(texture, rect)) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    // Retaining first keeps the texture alive when the frame is given the one it already holds.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    rect_ = rect;
    return true;
}

} // namespace eng
