/*
 * Shares decoded pictures as textures under string keys, and keeps being findable apart from being
 * held. An entry is a plain pointer plus a flag saying whether the cache owns one reference. The
 * bulk removals only give up references and count on a dying texture to call forget(), while
 * drop() erases the entry at once and cuts the texture's link back.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {
TextureCache* g_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

void TextureCache::destroyInstance() {
    if (g_cache) g_cache->release();
    g_cache = nullptr;
}

TextureCache::~TextureCache() {
    // Textures that die here can still call forget(), as cache_ is set and the map exists. For the
    // survivors cache_ is then cleared, or they would later call into a freed cache.
    removeAllTextures();
    // What is still shown lives on without a cache to tell.
    for (auto& [key, entry] : textures_) entry.texture->cache_ = nullptr;
}

// Takes back a reference that removeAllTextures() gave up. The flag keeps it at one reference for
// the cache, however often the same key is added.
Texture2D* TextureCache::adopt(Entry& entry) {
    if (!entry.held) {
        entry.texture->retain();
        entry.held = true;
    }
    return entry.texture;
}

bool TextureCache::decode(const std::string& fileName, Image& image) const {
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fileName);
    // Empty bytes alone do not prove a missing file: one that exists but is empty goes on to the
    // decoder.
    if (bytes.empty() && !FileUtils::getInstance()->isFileExist(fileName)) {
        Log::debugOnce("textures", "missing picture " + fileName);
        return false;
    }
    if (!image.initWithPngData(bytes.data(), bytes.size())) {
        Log::debugOnce("textures", "cannot decode the picture " + fileName + " (not a whole PNG)");
        return false;
    }
    return true;
}

// Takes over the reference that came with `new`, so held is true without a retain(). The texture
// stores its key too, because forget() and removeTexture() find the entry by it.
Texture2D* TextureCache::keep(Texture2D* texture, const std::string& key) {
    texture->setKey(key);
    texture->cache_ = this;
    textures_[key] = Entry{texture, true};
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    if (auto it = textures_.find(fileName); it != textures_.end()) return adopt(it->second);
    Image image;
    return decode(fileName, image) ? addImage(&image, fileName) : nullptr;
}

Texture2D* TextureCache::addImage(const std::string& fileName, int shownWide, int shownHigh) {
    if (fileName.empty()) return nullptr;
    if (auto it = textures_.find(fileName); it != textures_.end()) return adopt(it->second);
    Image image;
    if (!decode(fileName, image)) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image, shownWide, shownHigh)) {
        texture->release();
        return nullptr;
    }
    return keep(texture, fileName);
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (auto it = textures_.find(key); it != textures_.end()) return adopt(it->second);
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    return keep(texture, key);
}

// Hands out a borrowed pointer: unlike addImage(), it does not make the cache hold the texture
// again.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.texture;
}

size_t TextureCache::getTextureCount() const {
    size_t held = 0;
    for (const auto& [key, entry] : textures_) held += entry.held ? 1 : 0;
    return held;
}

void TextureCache::forget(Texture2D* texture) {
    auto it = textures_.find(texture->getKey());
    if (it != textures_.end() && it->second.texture == texture) textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    // Released one by one: a texture only the cache held goes at once and takes its entry with it.
    std::vector<Texture2D*> held;
    for (auto& [key, entry] : textures_)
        if (entry.held) {
            // Collected first, because a release can lead to forget(), which erases from the map
            // and would break a loop over it. The flag is cleared now so that a surviving
            // texture's entry is already right.
            held.push_back(entry.texture);
            entry.held = false;
        }
    for (Texture2D* texture : held) texture->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto& [key, entry] : textures_)
        if (entry.held && entry.texture->getReferenceCount() == 1) unused.push_back(entry.texture);
    // held stays set: this gives up the last reference, and the entry goes with the texture.
    for (Texture2D* texture : unused) texture->release();
}

void TextureCache::removeTextureIfUnused(const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end() && it->second.held && it->second.texture->getReferenceCount() == 1) drop(it);
}

void TextureCache::drop(std::unordered_map<std::string, Entry>::iterator it) {
    // Copied because the erase destroys the entry. A texture with count 3, the cache and two
    // sprites, drops to 2 and stays on screen, but its key no longer finds it.
    Entry entry = it->second;
    textures_.erase(it);
    entry.texture->cache_ = nullptr;
    if (entry.held) entry.texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    auto it = textures_.find(texture->getKey());
    // A texture dropped earlier still carries its key, which may by now name a newer one;
    // comparing the pointers keeps that entry in place.
    if (it != textures_.end() && it->second.texture == texture) drop(it);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) drop(it);
}

} // namespace eng
