// How one stored pixel of each texture format the colouring engine handles is read and written.
// Pure functions, so the conversions can be checked without a GL context.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/render/Texture2D.h"
#include "engine/base/Types.h"

namespace pixelcodec {

// Bytes one pixel takes in the buffer; 0 for the formats we do not touch pixel by pixel.
constexpr unsigned mutableBytesPerPixel(eng::PixelFormat format) {
    switch (format) {
    case eng::PixelFormat::RGBA8888: return 4;
    case eng::PixelFormat::RGB565: return 2;
    case eng::PixelFormat::A8: return 1;
    case eng::PixelFormat::RGBA4444: return 2;
    case eng::PixelFormat::RGB5A1: return 2;
    default: return 0;
    }
}

constexpr bool isSupported(eng::PixelFormat format) { return mutableBytesPerPixel(format) != 0; }

// 16-bit pixels are kept in the machine's byte order.
inline uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }

constexpr uint8_t u8(unsigned v) { return static_cast<uint8_t>(v & 0xFF); }

constexpr eng::Color4B fromRGB565(uint16_t v) {
    return eng::Color4B{u8((v >> 8) & 0xF8), u8((v >> 3) & 0xFC), u8((v << 3) & 0xF8), 255};
}
constexpr uint16_t toRGB565(eng::Color4B c) {
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// Each 4-bit field is spread over both halves of its byte, so 0xF reads back as 0xFF.
constexpr eng::Color4B fromRGBA4444(uint16_t v) {
    return eng::Color4B{u8(((v >> 12) & 0xF) * 17), u8(((v >> 8) & 0xF) * 17), u8(((v >> 4) & 0xF) * 17),
                        u8((v & 0xF) * 17)};
}
constexpr uint16_t toRGBA4444(eng::Color4B c) {
    return static_cast<uint16_t>(((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
}

constexpr eng::Color4B fromRGB5A1(uint16_t v) {
    return eng::Color4B{u8((v >> 8) & 0xF8), u8((v >> 3) & 0xF8), u8((v << 2) & 0xF8),
                        u8((v & 1) ? 255 : 0)};
}
constexpr uint16_t toRGB5A1(eng::Color4B c) {
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a != 0 ? 1 : 0));
}

// Writes count copies of the colour's four bytes from dst on: a run of RGBA pixels. Sixteen pixels go at
// a time, as one block copy the compiler turns into a few wide stores.
inline void fillPixels(void* dst, eng::Color4B c, size_t count) {
    uint8_t block[64];
    for (size_t i = 0; i < sizeof block; i += 4) std::memcpy(block + i, &c, 4);
    auto* d = static_cast<uint8_t*>(dst);
    for (; count >= 16; count -= 16, d += 64) std::memcpy(d, block, 64);
    for (; count > 0; --count, d += 4) std::memcpy(d, block, 4);
}

// Reads the pixel at p; transparent black for a format we do not handle.
inline eng::Color4B read(eng::PixelFormat format, const uint8_t* p) {
    switch (format) {
    case eng::PixelFormat::RGBA8888: return eng::Color4B{p[0], p[1], p[2], p[3]};
    case eng::PixelFormat::RGB565: return fromRGB565(load16(p));
    case eng::PixelFormat::A8: return eng::Color4B{255, 255, 255, p[0]};
    case eng::PixelFormat::RGBA4444: return fromRGBA4444(load16(p));
    case eng::PixelFormat::RGB5A1: return fromRGB5A1(load16(p));
    default: return eng::Color4B{0, 0, 0, 0};
    }
}

// Writes the colour at p; false (nothing written) for a format we do not handle.
inline bool write(eng::PixelFormat format, uint8_t* p, eng::Color4B c) {
    switch (format) {
    case eng::PixelFormat::RGBA8888:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
        return true;
    case eng::PixelFormat::RGB565: store16(p, toRGB565(c)); return true;
    case eng::PixelFormat::A8: p[0] = c.a; return true;
    case eng::PixelFormat::RGBA4444: store16(p, toRGBA4444(c)); return true;
    case eng::PixelFormat::RGB5A1: store16(p, toRGB5A1(c)); return true;
    default: return false;
    }
}

} // namespace pixelcodec
