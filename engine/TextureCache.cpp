/*
 * Keeps one texture per file name or caller-chosen key and lends it out. Loading by name looks in
 * the map first, then reads, decodes and uploads. The map owns one reference per entry, which
 * every removal path gives back, so a caller that keeps a texture must retain it.
 */
#include "engine/TextureCache.h"

#include "engine/Log.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Texture2D.h"

namespace eng {

namespace {
TextureCache* g_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

// Clearing the pointer lets a later getInstance build a fresh cache.
void TextureCache::destroyInstance() {
    if (g_cache) g_cache->release();
    g_cache = nullptr;
}

TextureCache* Director::getTextureCache() { return TextureCache::getInstance(); }

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    if (Texture2D* cached = getTextureForKey(fileName)) return cached;

    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fileName);
    Image image;
    // An existing but empty file goes on to the decoder instead of being logged as missing.
    if (bytes.empty() && !FileUtils::getInstance()->isFileExist(fileName)) {
        Log::debugOnce("textures", "missing picture " + fileName);
        return nullptr;
    }
    if (!image.initWithPngData(bytes.data(), bytes.size())) {
        Log::debugOnce("textures", "cannot decode the picture " + fileName + " (not a whole PNG)");
        return nullptr;
    }
    return addImage(&image, fileName);
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        // Gives up the reference from new; nothing has entered the map yet.
        texture->release();
        return nullptr;
    }
    texture->setKey(key);
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    for (auto& [key, texture] : textures_) texture->release();
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference, so nobody else retains this texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase invalidates the current iterator and returns the next one.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Searched by pointer, so a texture the cache does not hold is not released.
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

} // namespace eng
