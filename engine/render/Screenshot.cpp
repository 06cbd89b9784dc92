/*
 * Reads the current GL viewport back as an RGBA image, top row first, and can save it to a path;
 * the caller of the capture releases the image.
 */
#include "engine/render/Screenshot.h"

#include "engine/render/Image.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace eng {

Image* captureFramebuffer() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int x = viewport[0], y = viewport[1], w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0) return nullptr;
    const size_t rowBytes = size_t(w) * 4;
    auto* pixels = static_cast<uint8_t*>(std::malloc(rowBytes * size_t(h)));
    if (!pixels) return nullptr;
    // An alignment of 8 left set elsewhere would pad odd widths: 3 pixels take 12 bytes but would
    // be written as 16, past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    std::vector<uint8_t> row(rowBytes);
    // GL returns the bottom row first. With h = 5, rows 0 and 4 then 1 and 3 trade places; row 2
    // stays.
    for (int r = 0; r < h / 2; ++r) {
        uint8_t* a = pixels + size_t(r) * rowBytes;
        uint8_t* b = pixels + size_t(h - 1 - r) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    auto* image = new Image();
    // Only on failure is the buffer still freed here.
    if (!image->initWithMallocBuffer(pixels, w, h)) {
        std::free(pixels);
        image->release();
        return nullptr;
    }
    return image;
}

bool saveScreenshot(const std::string& path) {
    Image* image = captureFramebuffer();
    if (!image) return false;
    const bool ok = image->saveToFile(path);
    image->release();
    return ok;
}

} // namespace eng
