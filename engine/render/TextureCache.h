// Textures loaded by file name through the search paths, shared by every sprite that names the same file.
// The cache holds one reference to each texture it loaded; emptying it lets go of those, and a texture
// that is still shown somewhere stays findable by its key until its last user lets go, so asking for the
// same file again shares it instead of loading a second copy.
#pragma once

#include "engine/base/Ref.h"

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
    // The cached texture of a small picture standing in for a shownWide x shownHigh one (a thumbnail; see
    // Texture2D::initWithImage); a file already loaded under its name is handed out as it is.
    Texture2D* addImage(const std::string& fileName, int shownWide, int shownHigh);
    // Uploads an image under a key of the caller's choice (replacing nothing if the key is taken).
    Texture2D* addImage(const Image* image, const std::string& key);
    // The texture under this key, held by the cache or still alive elsewhere; null when there is none.
    Texture2D* getTextureForKey(const std::string& key) const;

    // Lets go of every texture the cache holds; those still in use stay findable until they go.
    void removeAllTextures();
    // Drops every texture that only the cache still holds.
    void removeUnusedTextures();
    // Drops the texture of this key when only the cache still holds it.
    void removeTextureIfUnused(const std::string& key);
    // Forgets the texture for good: a later addImage of its key loads the file again.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);

    // Textures the cache holds a reference to.
    size_t getTextureCount() const;

private:
    friend class Texture2D;
    struct Entry {
        Texture2D* texture = nullptr;
        bool held = false;  // the cache's own reference
    };
    // Called by a texture that is going.
    void forget(Texture2D* texture);
    void drop(std::unordered_map<std::string, Entry>::iterator it);
    Texture2D* adopt(Entry& entry);
    bool decode(const std::string& fileName, Image& image) const;
    Texture2D* keep(Texture2D* texture, const std::string& key);
    std::unordered_map<std::string, Entry> textures_;
};

} // namespace eng
