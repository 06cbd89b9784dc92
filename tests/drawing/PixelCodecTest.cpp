// Stored-pixel conversions of the mutable texture's five formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawing/PixelCodec.h"

using eng::Color4B;
using eng::PixelFormat;

namespace {

// One conversion case: written is stored in the format and read back must give readBack, so the
// difference between the two is exactly what the format loses.
struct RoundTrip {
    const char* name;
    PixelFormat format;
    Color4B written;
    Color4B readBack;
};

// Expected values follow from the bits kept. Five bits of 0x87 leave 0x80 with the low bits zero,
// and full red comes back as 248, not 255. A four-bit channel is instead repeated into both
// halves, so 0x12 keeps 1 and reads 0x11, and 255 survives intact.
const RoundTrip kRoundTrips[] = {
    {"rgba8888 keeps every byte", PixelFormat::RGBA8888, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"rgb565 drops low bits, alpha reads opaque", PixelFormat::RGB565, {255, 255, 255, 0}, {248, 252, 248, 255}},
    {"rgb565 does not replicate high bits", PixelFormat::RGB565, {0x87, 0x43, 0x21, 9}, {0x80, 0x40, 0x20, 255}},
    {"rgba4444 repeats each nibble", PixelFormat::RGBA4444, {0x12, 0x34, 0x56, 0x78}, {0x11, 0x33, 0x55, 0x77}},
    {"rgba4444 full channels stay full", PixelFormat::RGBA4444, {255, 255, 255, 255}, {255, 255, 255, 255}},
    {"rgb5a1 any alpha is opaque", PixelFormat::RGB5A1, {0xFF, 0x80, 0x08, 1}, {0xF8, 0x80, 0x08, 255}},
    {"rgb5a1 zero alpha stays transparent", PixelFormat::RGB5A1, {0xFF, 0xFF, 0xFF, 0}, {0xF8, 0xF8, 0xF8, 0}},
    {"a8 keeps alpha and reads white", PixelFormat::A8, {10, 20, 30, 40}, {255, 255, 255, 40}},
};

TEST(PixelCodec, WriteThenReadGivesTheFormatsPrecision) {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        // Non-zero filler, so that bits the write fails to set show up in the value read back.
        uint8_t pixel[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        ASSERT_TRUE(pixelcodec::write(c.format, pixel, c.written));
        const Color4B got = pixelcodec::read(c.format, pixel);
        EXPECT_EQ(got.r, c.readBack.r);
        EXPECT_EQ(got.g, c.readBack.g);
        EXPECT_EQ(got.b, c.readBack.b);
        EXPECT_EQ(got.a, c.readBack.a);
    }
}

// The bit layout matters to GL, which reads the same memory at apply().
TEST(PixelCodec, SixteenBitLayoutsAreLittleEndianWithRedOnTop) {
    struct Layout {
        PixelFormat format;
        Color4B colour;
        // The bytes at the lower and the higher address of the 16-bit pixel.
        uint8_t low, high;
    };
    // Each case fills one channel, so its place in the word shows alone. Green 0xF8 in RGB5A1 is
    // 31, shifted left by 6 to 0x07C0: low byte 0xC0, high byte 0x07. Alpha 1 lands in bit 0.
    const Layout layouts[] = {
        {PixelFormat::RGB565, {0xF8, 0, 0, 255}, 0x00, 0xF8},
        {PixelFormat::RGB565, {0, 0, 0xF8, 255}, 0x1F, 0x00},
        {PixelFormat::RGBA4444, {0, 0, 0, 0xF0}, 0x0F, 0x00},
        {PixelFormat::RGBA4444, {0xF0, 0, 0, 0}, 0x00, 0xF0},
        {PixelFormat::RGB5A1, {0, 0, 0, 1}, 0x01, 0x00},
        {PixelFormat::RGB5A1, {0, 0xF8, 0, 0}, 0xC0, 0x07},
    };
    for (const Layout& l : layouts) {
        uint8_t pixel[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        ASSERT_TRUE(pixelcodec::write(l.format, pixel, l.colour));
        EXPECT_EQ(pixel[0], l.low);
        EXPECT_EQ(pixel[1], l.high);
    }
}

TEST(PixelCodec, A8WritesOnlyItsOneByte) {
    // The second byte stands for the next pixel in a row, which a wider write would overwrite.
    uint8_t pixels[2] = {0, 0x55};
    ASSERT_TRUE(pixelcodec::write(PixelFormat::A8, pixels, Color4B{1, 2, 3, 200}));
    EXPECT_EQ(pixels[0], 200);
    EXPECT_EQ(pixels[1], 0x55);
}

TEST(PixelCodec, OtherFormatsAreRefused) {
    for (PixelFormat f : {PixelFormat::RGB888, PixelFormat::NONE, PixelFormat::I8, PixelFormat::AI88}) {
        // Non-zero bytes, so the transparent black expected from read cannot have come from
        // memory.
        uint8_t pixel[4] = {1, 2, 3, 4};
        EXPECT_EQ(pixelcodec::mutableBytesPerPixel(f), 0u);
        EXPECT_FALSE(pixelcodec::write(f, pixel, Color4B{9, 9, 9, 9}));
        EXPECT_EQ(pixel[0], 1);
        EXPECT_EQ(pixelcodec::read(f, pixel), (Color4B{0, 0, 0, 0}));
    }
    EXPECT_EQ(pixelcodec::mutableBytesPerPixel(PixelFormat::RGBA8888), 4u);
    EXPECT_EQ(pixelcodec::mutableBytesPerPixel(PixelFormat::RGB565), 2u);
    EXPECT_EQ(pixelcodec::mutableBytesPerPixel(PixelFormat::A8), 1u);
    EXPECT_EQ(pixelcodec::mutableBytesPerPixel(PixelFormat::RGBA4444), 2u);
    EXPECT_EQ(pixelcodec::mutableBytesPerPixel(PixelFormat::RGB5A1), 2u);
}

} // namespace
