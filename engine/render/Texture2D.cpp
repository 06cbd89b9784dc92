#include "engine/render/Texture2D.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace eng {
namespace {

struct GLFormat {
    GLenum format;
    GLenum type;
};

bool glFormatOf(PixelFormat f, GLFormat& out) {
    switch (f) {
    case PixelFormat::RGBA8888: out = {GL_RGBA, GL_UNSIGNED_BYTE}; return true;
    case PixelFormat::RGB888: out = {GL_RGB, GL_UNSIGNED_BYTE}; return true;
    case PixelFormat::RGB565: out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case PixelFormat::A8: out = {GL_ALPHA, GL_UNSIGNED_BYTE}; return true;
    case PixelFormat::I8: out = {GL_LUMINANCE, GL_UNSIGNED_BYTE}; return true;
    case PixelFormat::AI88: out = {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}; return true;
    case PixelFormat::RGBA4444: out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
    case PixelFormat::RGB5A1: out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}; return true;
    case PixelFormat::NONE: break;
    }
    return false;
}

// Textures are made and dropped on the drawing thread, but the figures may be read from anywhere.
std::atomic<size_t> g_liveCount{0};
std::atomic<size_t> g_liveBytes{0};
std::atomic<size_t> g_peakBytes{0};

void countStorage(size_t before, size_t after) {
    if (before == after) return;
    if (before == 0) ++g_liveCount;
    if (after == 0) --g_liveCount;
    const size_t now = g_liveBytes.fetch_add(after - before) + (after - before);
    size_t peak = g_peakBytes.load();
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now)) {
    }
}

// Pictures of one colour up to this many bytes are kept whole (they are small, and may share a page).
constexpr size_t kOneTexelFrom = 64 * 1024;
// A clear border is cut off when that saves this many bytes and a quarter of the picture at least: only
// large pictures mostly clear (a window-sized overlay with a small painted part) are cut. Drawn texel for
// pixel they sample the very texels they did; scaled, their filter weights come from coordinates
// computed a little differently and may round the other way.
constexpr size_t kCropSavesFrom = 2 * 1024 * 1024;

bool allOpaque(const uint8_t* rgba, size_t len) {
    for (size_t i = 3; i < len; i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

} // namespace

size_t Texture2D::liveCount() { return g_liveCount.load(); }
size_t Texture2D::liveBytes() { return g_liveBytes.load(); }
size_t Texture2D::peakBytes() { return g_peakBytes.load(); }
void Texture2D::resetPeakBytes() { g_peakBytes.store(g_liveBytes.load()); }

int bytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888: return 4;
    case PixelFormat::RGB888: return 3;
    case PixelFormat::RGB565:
    case PixelFormat::RGBA4444:
    case PixelFormat::RGB5A1:
    case PixelFormat::AI88: return 2;
    case PixelFormat::A8:
    case PixelFormat::I8: return 1;
    case PixelFormat::NONE: break;
    }
    return 0;
}

Texture2D::~Texture2D() {
    if (cache_) cache_->forget(this);
    leaveAtlas();
    if (name_) glDeleteTextures(1, &name_);
    countStorage(bytes_, 0);
}

void Texture2D::leaveAtlas() {
    if (!atlas_) return;
    atlas_->remove(slot_);
    atlas_ = nullptr;
}

void Texture2D::setShared(bool shared) {
    shared_ = shared;
    if (!shared) leaveAtlas();
}

void Texture2D::syncAtlas(const void* data, PixelFormat fmt, int pixelsWide, int pixelsHigh) {
    if (!shared_ || !data || fmt != PixelFormat::RGBA8888) {
        leaveAtlas();
        return;
    }
    const auto* rgba = static_cast<const uint8_t*>(data);
    if (atlas_ && slot_.w == pixelsWide + 2 && slot_.h == pixelsHigh + 2) {
        atlas_->update(slot_, rgba);
        return;
    }
    leaveAtlas();
    atlas_ = AtlasPage::place(rgba, pixelsWide, pixelsHigh, slot_);
}

void Texture2D::mapCoordinates(Quad& quad) const {
    if (!cropped_) return;
    const float w = float(pixelsWide_), h = float(pixelsHigh_);
    const float x = float(cropX_), y = float(cropY_);
    const float sw = float(stored_.wide), sh = float(stored_.high);
    for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        v->u = (v->u * w - x) / sw;
        v->v = (v->v * h - y) / sh;
    }
}

GLuint Texture2D::mapToStorage(Quad* quads, size_t count) const {
    for (size_t i = 0; i < count; ++i) mapCoordinates(quads[i]);
    return name_;
}

Texture2D::DrawSource Texture2D::drawSource(Quad& quad) const {
    const Texels own = smooth_ ? stored_ : Texels{};
    mapCoordinates(quad);
    if (!atlas_) return {name_, own};
    Vertex* corners[] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (const Vertex* v : corners)
        if (v->u < 0.f || v->u > 1.f || v->v < 0.f || v->v > 1.f) return {name_, own};
    const float page = float(AtlasPage::kSize);
    const float x = float(slot_.x + 1), y = float(slot_.y + 1);
    const float w = float(pixelsWide_), h = float(pixelsHigh_);
    for (Vertex* v : corners) {
        v->u = (x + v->u * w) / page;
        v->v = (y + v->v * h) / page;
    }
    // A texture in a page is always smooth: making it crisp takes it out.
    return {atlas_->getName(), {AtlasPage::kSize, AtlasPage::kSize}};
}

bool Texture2D::upload(const void* data, size_t dataLen, PixelFormat fmt, int pixelsWide, int pixelsHigh) {
    GLFormat gl{};
    if (!glFormatOf(fmt, gl) || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    const size_t needed = size_t(pixelsWide) * size_t(pixelsHigh) * size_t(bytesPerPixel(fmt));
    if (data && dataLen < needed) return false;

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (pixelsWide > maxSize || pixelsHigh > maxSize)) return false;

    const bool fresh = name_ == 0;
    if (fresh) glGenTextures(1, &name_);
    if (!name_) return false;
    glBindTexture(GL_TEXTURE_2D, name_);
    // Rows are tightly packed whatever the width (an RGB888 row of odd width is not 4-aligned).
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Pictures are rarely powers of two; GLES 2 samples those only with clamping and no mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    clearGLErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), pixelsWide, pixelsHigh, 0, gl.format, gl.type, data);
    const bool ok = !uploadFailed();
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        if (fresh) {
            glDeleteTextures(1, &name_);
            name_ = 0;
        }
        return false;
    }
    format_ = fmt;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    stored_ = Texels{pixelsWide, pixelsHigh};
    cropped_ = false;
    countStorage(bytes_, needed);
    bytes_ = needed;
    syncAtlas(data, fmt, pixelsWide, pixelsHigh);
    return true;
}

bool Texture2D::initWithData(const void* data, size_t dataLen, PixelFormat fmt, int pixelsWide, int pixelsHigh,
                             const Size& contentSize) {
    if (!upload(data, dataLen, fmt, pixelsWide, pixelsHigh)) return false;
    contentSize_ = contentSize;
    oneColour_ = false;
    coverage_.clear();
    opaque_ = fmt == PixelFormat::RGB888 || fmt == PixelFormat::RGB565 || fmt == PixelFormat::I8;
    return true;
}

bool Texture2D::updateWithData(const void* data, size_t dataLen, PixelFormat fmt, int pixelsWide, int pixelsHigh,
                               const Size& contentSize) {
    return initWithData(data, dataLen, fmt, pixelsWide, pixelsHigh, contentSize);
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || !image->getData()) return false;
    shared_ = true;
    if (!initWithData(image->getData(), image->getDataLen(), PixelFormat::RGBA8888, image->getWidth(),
                      image->getHeight(), Size(float(image->getWidth()), float(image->getHeight()))))
        return false;
    const uint8_t* p = image->getData();
    const size_t len = size_t(image->getWidth()) * size_t(image->getHeight()) * 4;
    opaque_ = allOpaque(p, len);
    bool one = true;
    for (size_t i = 4; i < len && one; i += 4) one = std::memcmp(p, p + i, 4) == 0;
    oneColour_ = one;
    colour_ = Color4B(p[0], p[1], p[2], p[3]);
    // A large picture of one colour (a window-sized dimmer) keeps a single texel: sampled anywhere, with
    // any filter, it gives that colour as the whole picture would. Its size in pixels stays the picture's,
    // so texture rectangles and coordinates mean what they meant.
    if (one && len > kOneTexelFrom && !atlas_) {
        const int w = pixelsWide_, h = pixelsHigh_;
        shared_ = false;  // a page would map the coordinates by the picture's size
        if (upload(p, 4, PixelFormat::RGBA8888, 1, 1)) {
            pixelsWide_ = w;
            pixelsHigh_ = h;
            stored_ = Texels{w, h};
        }
    }
    if (!opaque_ && !oneColour_) {
        coverage_.measure(p, image->getWidth(), image->getHeight());
        if (!atlas_) cropClearBorder(p, image->getWidth(), image->getHeight());
    }
    return true;
}

bool Texture2D::cropClearBorder(const uint8_t* rgba, int w, int h) {
    // The rectangle of texels that are not clear black.
    const auto* px = reinterpret_cast<const uint32_t*>(rgba);
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = px + size_t(y) * size_t(w);
        int first = 0;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (row[last] == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return false;
    // One clear texel stays beyond each cut edge: clamped to it, coordinates outside the stored rectangle
    // read clear black, as the whole picture's border would, and a filter at the edge mixes in the same
    // clear texels as it would there.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1);
    y1 = std::min(h - 1, y1 + 1);
    const int sw = x1 - x0 + 1, sh = y1 - y0 + 1;
    const size_t whole = size_t(w) * size_t(h) * 4, kept = size_t(sw) * size_t(sh) * 4;
    if (whole - kept < kCropSavesFrom || kept * 4 > whole * 3) return false;
    std::vector<uint8_t> part(kept);
    for (int y = 0; y < sh; ++y)
        std::memcpy(&part[size_t(y) * size_t(sw) * 4], rgba + ((size_t(y0 + y) * size_t(w)) + size_t(x0)) * 4,
                    size_t(sw) * 4);
    shared_ = false;  // a page would map the coordinates by the picture's size
    if (!upload(part.data(), part.size(), PixelFormat::RGBA8888, sw, sh)) return false;
    pixelsWide_ = w;
    pixelsHigh_ = h;
    cropped_ = true;
    cropX_ = x0;
    cropY_ = y0;
    return true;
}

bool Texture2D::initWithImage(const Image* image, int shownWide, int shownHigh) {
    if (!image || !image->getData() || shownWide <= 0 || shownHigh <= 0) return false;
    // Atlas coordinates and coverage cells are counted in the stored picture's texels, which are not
    // the ones sprites count in here.
    shared_ = false;
    if (!initWithData(image->getData(), image->getDataLen(), PixelFormat::RGBA8888, image->getWidth(),
                      image->getHeight(), Size(float(shownWide), float(shownHigh))))
        return false;
    opaque_ = allOpaque(image->getData(), image->getDataLen());
    pixelsWide_ = shownWide;
    pixelsHigh_ = shownHigh;
    return true;
}

void Texture2D::setAntiAliasTexParameters() {
    smooth_ = true;
    if (!name_) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture2D::setAliasTexParameters() {
    // The atlas pages filter linearly; a crisp picture draws from its own texture.
    shared_ = false;
    smooth_ = false;
    leaveAtlas();
    if (!name_) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace eng
