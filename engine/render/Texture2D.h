// A GL texture: its name, pixel format, size in pixels and content size. Game code derives its own
// kinds of texture from it (the destructor is virtual and deletes the GL name).
#pragma once

#include "engine/render/PictureCoverage.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/base/Types.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <string>

namespace eng {

class Image;
class TextureCache;

enum class PixelFormat {
    NONE,
    RGBA8888,
    RGB888,
    RGB565,
    A8,
    I8,
    AI88,
    RGBA4444,
    RGB5A1,
};

// Bytes one pixel takes in a buffer of this format; 0 for NONE.
int bytesPerPixel(PixelFormat format);

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Uploads pixelsWide x pixelsHigh pixels once with glTexImage2D. data may be null (the texture's
    // storage is then allocated but undefined, as a render target wants); otherwise dataLen must cover
    // every pixel. Rows are tightly packed, the first row is the top of the picture as shown by a sprite.
    bool initWithData(const void* data, size_t dataLen, PixelFormat fmt, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    bool initWithImage(const Image* image);
    // A picture kept smaller than the size it stands for (a book's thumbnail of a design): sprites take it
    // for a shownWide x shownHigh picture, so texture rectangles, content sizes and the places of
    // children mean what they mean for the full picture, while only the small one is stored and sampled.
    // It never shares an atlas page, and where it is clear or opaque is left unknown.
    bool initWithImage(const Image* image, int shownWide, int shownHigh);
    // Replaces the pixels (and possibly the size) while keeping the GL name.
    bool updateWithData(const void* data, size_t dataLen, PixelFormat fmt, int pixelsWide, int pixelsHigh,
                        const Size& contentSize);

    GLuint getName() const { return name_; }
    PixelFormat getPixelFormat() const { return format_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSize() const { return contentSize_; }

    // Linear filtering (default) or nearest.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Every pixel fully opaque: sprites then draw it without blending, which is much cheaper on a software
    // rasteriser. Known for pictures loaded from images and formats without alpha; code that re-uploads
    // pixels itself keeps the flag right with setOpaque.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Every pixel the same colour (a dimmer, a plain panel): such a picture can be drawn as a flat quad
    // of that colour without reading a texel. Known for pictures loaded from images only.
    bool isOneColour() const { return oneColour_; }
    Color4B getOneColour() const { return colour_; }
    // Where the picture is clear, opaque or in between; measured for see-through pictures loaded from
    // images, unknown otherwise.
    const PictureCoverage& getCoverage() const { return coverage_; }

    // Small RGBA pictures are also copied into a shared atlas page so that sprites of different pictures
    // batch together. Pictures from images share by default; a texture whose pixels change (a label's)
    // opts in before uploading. Textures whose pixels are written through their GL name never share.
    void setShared(bool shared);
    bool isInAtlas() const { return atlas_ != nullptr; }
    // The texture to draw the quad with: the atlas page, with the quad's texture coordinates (in this
    // texture's 0..1 space) moved onto the picture's place there, or this texture's own name when it is
    // not in a page or the coordinates reach outside the picture. Its size goes with it for the
    // renderer's texel-for-pixel check; zero for a crisp texture, which is sampled nearest anyway.
    struct DrawSource {
        GLuint name;
        Texels texels;
    };
    DrawSource drawSource(Quad& quad) const;
    // Moves the quad's texture coordinates (in this texture's 0..1 space) onto its own storage, which may
    // hold only the part of the picture that is not clear (see isCropped), and returns its GL name: for
    // what draws from this texture's name without drawSource.
    GLuint mapToStorage(Quad* quads, size_t count) const;
    // A large picture loaded from an image, mostly a border of clear black (0, 0, 0, 0), stores only the
    // rectangle inside that border, with one clear texel kept on each cut side; through the coordinates
    // drawSource and mapToStorage give, every sample reads the texels the whole picture has there.
    bool isCropped() const { return cropped_; }

    // For the texture cache.
    const std::string& getKey() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }

    // Bytes of the GL storage this texture holds (width x height x bytes per pixel of its format).
    size_t getStorageBytes() const { return bytes_; }
    // Every texture alive in the process with storage, and their bytes: what the pictures cost in memory
    // (on a software renderer texture storage is system memory). The peak is the most bytes alive at once
    // since the last reset.
    static size_t liveCount();
    static size_t liveBytes();
    static size_t peakBytes();
    static void resetPeakBytes();

private:
    friend class TextureCache;
    bool upload(const void* data, size_t dataLen, PixelFormat fmt, int pixelsWide, int pixelsHigh);
    void syncAtlas(const void* data, PixelFormat fmt, int pixelsWide, int pixelsHigh);
    void leaveAtlas();
    AtlasPage* atlas_ = nullptr;
    ShelfPacker::Slot slot_;
    bool shared_ = false;
    bool smooth_ = true;
    GLuint name_ = 0;
    PixelFormat format_ = PixelFormat::NONE;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    // The texels the GPU samples: the stored picture's size (pixelsWide_ x pixelsHigh_ may be larger).
    Texels stored_;
    // Where the stored rectangle lies in the picture when it holds only the part that is not clear.
    bool cropped_ = false;
    int cropX_ = 0, cropY_ = 0;
    bool cropClearBorder(const uint8_t* rgba, int w, int h);
    void mapCoordinates(Quad& quad) const;
    Size contentSize_;
    bool opaque_ = false;
    bool oneColour_ = false;
    Color4B colour_;
    PictureCoverage coverage_;
    std::string key_;
    size_t bytes_ = 0;
    // The cache that can still hand this texture out by its key; told when the texture goes.
    TextureCache* cache_ = nullptr;
};

} // namespace eng
