/*
 * Holds one malloc'd block of RGBA pixels and moves it between PNG files, memory and callers.
 * Loading a file goes through the PNG decoder, and both the decoder and the raw copy end in
 * initWithMallocBuffer, where new pixels replace old ones; a load that fails before that point
 * leaves the previous picture in place. The pointer and both dimensions change together, so a null
 * pointer goes with a zero size.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {

Image::~Image() { clear(); }

void Image::clear() {
    std::free(data_);
    data_ = nullptr;
    width_ = height_ = 0;
}

bool Image::initWithImageFile(const std::string& path) {
    // A folder opens as a stream and throws once read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file arrives here with length 0 and is refused by the decoder's first check.
    return initWithPngData(bytes.data(), bytes.size());
}

bool Image::initWithPngData(const uint8_t* data, size_t length) {
    if (!data || length == 0) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, length)) return false;
    // Set only after the header is read, because that call fills in the file's own format. Asking
    // for RGBA makes libpng convert palette, grey or 16-bit pictures, and the size below follows
    // from it: 100 x 50 gives 20000 bytes.
    png.format = PNG_FORMAT_RGBA;
    const size_t size = PNG_IMAGE_SIZE(png);
    auto* pixels = static_cast<uint8_t*>(std::malloc(size));
    if (!pixels) {
        // The header read left libpng state that finishing the read would have released; this path
        // never gets there.
        png_image_free(&png);
        return false;
    }
    if (!png_image_finish_read(&png, nullptr, pixels, 0, nullptr)) {
        std::free(pixels);
        png_image_free(&png);
        return false;
    }
    return initWithMallocBuffer(pixels, int(png.width), int(png.height));
}

bool Image::readPngSize(const uint8_t* data, size_t length, int& width, int& height) {
    // The signature, then the IHDR chunk, which a PNG must carry first: its length (13), its type, and
    // the width and height as big-endian 32-bit numbers.
    static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (!data || length < kPngHeaderBytes || std::memcmp(data, kStart, sizeof kStart) != 0) return false;
    const auto be32 = [](const uint8_t* p) {
        // Each byte is widened before shifting, since a byte of 0x80 or more shifted by 24 would
        // not fit a signed int. Bytes 0, 0, 1, 44 give 300.
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    };
    const uint32_t w = be32(data + 16), h = be32(data + 20);
    // The format allows up to 2^31 - 1; no texture is that large, but the numbers must fit an int.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, too much for an int.
    const size_t size = size_t(width) * size_t(height) * 4;
    auto* pixels = static_cast<uint8_t*>(std::malloc(size));
    if (!pixels) return false;
    std::memcpy(pixels, rgba, size);
    return initWithMallocBuffer(pixels, width, height);
}

bool Image::initWithMallocBuffer(uint8_t* rgba, int width, int height) {
    // On false the caller still owns the buffer.
    if (!rgba || width <= 0 || height <= 0) return false;
    // Frees the old pixels first, so the buffer passed in must not be the one already held.
    clear();
    data_ = rgba;
    width_ = width;
    height_ = height;
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    // With a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = data_ + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& c) {
    if (!data_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = data_ + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

uint8_t* Image::takeData() {
    uint8_t* out = data_;
    data_ = nullptr;
    width_ = height_ = 0;
    return out;
}

std::vector<uint8_t> Image::encodePng() const {
    std::vector<uint8_t> out;
    if (!data_) return out;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width_);
    png.height = png_uint_32(height_);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only works out how many bytes the PNG needs; the second call
    // writes them.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, data_, 0, nullptr)) return out;
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, data_, 0, nullptr)) {
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

bool Image::saveToFile(const std::string& path) const {
    // Encoded before the file is opened, so a failed encode does not truncate an existing file.
    const std::vector<uint8_t> png = encodePng();
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The last bytes may still sit in the stream's buffer: a full disk shows only when it is closed.
    out.close();
    return !out.fail();
}

} // namespace eng
