// Textures loaded by file name through the search paths, shared by every sprite that names the same file.
#pragma once

#include "engine/Ref.h"

#include <string>
#include <unordered_map>

namespace eng {

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache() = default;
    ~TextureCache() override;

    // The cache the director hands out. Textures belong to one GL context: whoever tears the context
    // down destroys the cache first.
    static TextureCache* getInstance();
    static void destroyInstance();

    // The cached texture of this file, loading it on first use; null when the file is missing or unreadable.
    Texture2D* addImage(const std::string& fileName);
    // Uploads an image under a key of the caller's choice (replacing nothing if the key is taken).
    Texture2D* addImage(const Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeAllTextures();
    // Drops every texture that only the cache still holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);

    size_t getTextureCount() const { return textures_.size(); }

private:
    std::unordered_map<std::string, Texture2D*> textures_;
};

} // namespace eng
