#include "drawing/VuTexture2DMutable.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct GlUpload {
    GLenum format;
    GLenum type;
};

bool glUploadFor(eng::PixelFormat format, GlUpload& out) {
    switch (format) {
    case eng::PixelFormat::RGBA8888: out = {GL_RGBA, GL_UNSIGNED_BYTE}; return true;
    case eng::PixelFormat::RGB565: out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case eng::PixelFormat::A8: out = {GL_ALPHA, GL_UNSIGNED_BYTE}; return true;
    case eng::PixelFormat::RGBA4444: out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
    case eng::PixelFormat::RGB5A1: out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}; return true;
    default: return false;
    }
}

} // namespace

bool VuTexture2DMutable::RowWriter::setOther(uint8_t* p, eng::Color4B c) const {
    if (pixelcodec::write(_format, p, c)) return true;
    *_dirty = false;
    return false;
}

VuTexture2DMutable::~VuTexture2DMutable() { std::free(_data); }

bool VuTexture2DMutable::initWithData(void* data, eng::PixelFormat format, unsigned pixelsWide,
                                      unsigned pixelsHigh, const eng::Size& contentSize) {
    const unsigned bpp = pixelcodec::mutableBytesPerPixel(format);
    // The buffer comes without its length: it is taken to hold every pixel in the engine's own sizing.
    const size_t bytes = static_cast<size_t>(pixelsWide) * pixelsHigh * static_cast<size_t>(eng::bytesPerPixel(format));
    if (!eng::Texture2D::initWithData(data, bytes, format, static_cast<int>(pixelsWide),
                                      static_cast<int>(pixelsHigh), contentSize))
        return false;
    if (bpp) _bytesPerPixel = bpp;
    if (_data != data) std::free(_data);
    _data = static_cast<uint8_t*>(data);
    _contentWidth = contentSize.width;
    _contentHeight = contentSize.height;
    _format = format;
    _rowPixels = pixelsWide;
    _limitWidth = std::min(_contentWidth, static_cast<float>(pixelsWide));
    _limitHeight = std::min(_contentHeight, static_cast<float>(pixelsHigh));
    _limitColumns = _limitWidth > 0.0f ? static_cast<int>(std::ceil(_limitWidth)) : 0;
    _limitRows = _limitHeight > 0.0f ? static_cast<int>(std::ceil(_limitHeight)) : 0;
    return true;
}

void VuTexture2DMutable::fill(eng::Color4B c) {
    // Row by row from y = 0, each row from x = 0: the pixels and flag setPixelAt would leave for every
    // point of the content size, written a row at a time.
    for (int y = 0; y < _limitRows; ++y) rowWriter(y).setRun(0, _limitColumns - 1, c);
}

void VuTexture2DMutable::apply() {
    if (!_data) return;
    GlUpload up{};
    glBindTexture(GL_TEXTURE_2D, getName());
    if (glUploadFor(_format, up)) {
        // Rows are tightly packed whatever their length; GL's default would pad them to 4 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(up.format), getPixelsWide(), getPixelsHigh(), 0,
                     up.format, up.type, _data);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    _dirty = false;
}

void VuTexture2DMutable::Reset_PixelFormat() {
    if (const unsigned bpp = pixelcodec::mutableBytesPerPixel(_format)) _bytesPerPixel = bpp;
}
