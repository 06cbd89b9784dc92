// Straight-alpha RGBA8 pixels in memory, read from and written to PNG. Rows are stored top row first,
// as they appear on screen and in the file.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Image : public Ref {
public:
    Image() = default;
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Reads a PNG file by path (the texture cache resolves names through the search paths first).
    bool initWithImageFile(const std::string& path);
    bool initWithPngData(const uint8_t* data, size_t length);
    // The size of a PNG picture from its header alone (the first kPngHeaderBytes of the file), without
    // decoding a pixel; false when the bytes do not start a PNG or name an empty picture.
    static constexpr size_t kPngHeaderBytes = 24;
    static bool readPngSize(const uint8_t* data, size_t length, int& width, int& height);
    // Copies width x height RGBA8 pixels, top row first.
    bool initWithRawData(const uint8_t* rgba, int width, int height);
    // Takes over a buffer allocated with std::malloc (width x height x 4 bytes).
    bool initWithMallocBuffer(uint8_t* rgba, int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const uint8_t* getData() const { return data_; }
    uint8_t* getData() { return data_; }
    size_t getDataLen() const { return size_t(width_) * size_t(height_) * 4; }

    // Pixel (x, y) counted from the top-left; transparent black outside the image.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& c);

    // Hands the pixel buffer to the caller, who frees it with std::free; the image is empty afterwards.
    uint8_t* takeData();

    bool saveToFile(const std::string& path) const;
    // The image encoded as PNG; empty on failure.
    std::vector<uint8_t> encodePng() const;

private:
    void clear();
    uint8_t* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace eng
