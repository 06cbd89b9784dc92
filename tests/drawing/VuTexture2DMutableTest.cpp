// The texture with a pixel copy in memory: addressing, formats, fill and the upload to GL.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "DrawingTestSupport.h"
#include "drawing/VuTexture2DMutable.h"

namespace drawtest {
namespace {

using eng::Color4B;
using eng::PixelFormat;
using eng::Vec2;

// A texture of the format over a zeroed malloc buffer; released by the fixture.
class MutableTexture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureGL()); }
    // Runs after the test's own locals are gone, so a test that pointed a texture at other memory
    // must have put the original buffer back by then.
    void TearDown() override {
        for (VuTexture2DMutable* t : made) t->release();
    }
    // Here wide and high are the pixel size of the buffer, while content limits which pixels can
    // be addressed. The bpp argument only sizes the allocation and is not passed on, so it must
    // match the format or the buffer will be too short or too long. The init check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    VuTexture2DMutable* make(PixelFormat format, unsigned wide, unsigned high, eng::Size content, unsigned bpp = 4) {
        void* buffer = std::calloc(static_cast<size_t>(wide) * high * bpp, 1);
        auto* t = new VuTexture2DMutable();
        EXPECT_TRUE(t->initWithData(buffer, format, wide, high, content));
        made.push_back(t);
        return t;
    }
    std::vector<VuTexture2DMutable*> made;
};

TEST_F(MutableTexture, InitKeepsFormatSizeAndBuffer) {
    // A two-byte format, so that the size reported must come from the format and not from the four
    // bytes make() assumes by default.
    VuTexture2DMutable* t = make(PixelFormat::RGB565, 4, 2, eng::Size{4, 2}, 2);
    EXPECT_EQ(t->getBytesPerPixel(), 2u);
    EXPECT_EQ(t->getMutableFormat(), PixelFormat::RGB565);
    EXPECT_NE(t->getTexData(), nullptr);
    EXPECT_NE(t->getName(), 0u);
    EXPECT_FALSE(t->isDirty());
}

// A texture GL cannot make keeps nothing: no buffer, so every pixel operation is refused.
TEST_F(MutableTexture, FailedInitKeepsNoBuffer) {
    // One zero dimension at a time, so each is shown to fail by itself.
    for (const auto& [wide, high] : {std::pair{0u, 4u}, std::pair{4u, 0u}}) {
        SCOPED_TRACE(::testing::Message() << wide << " x " << high);
        void* buffer = std::calloc(64, 1);
        auto* t = new VuTexture2DMutable();
        EXPECT_FALSE(t->initWithData(buffer, PixelFormat::RGBA8888, wide, high, eng::Size{4, 4}));
        EXPECT_EQ(t->getTexData(), nullptr);
        EXPECT_FALSE(t->setPixelAt(Vec2{0, 0}, Color4B{1, 2, 3, 4}));
        EXPECT_EQ(t->pixelAt(Vec2{0, 0}), (Color4B{0, 0, 0, 0}));
        // Neither call returns a result, so the dirty flag below is what shows that they changed
        // nothing.
        t->fill(Color4B{1, 2, 3, 4});
        t->apply();
        EXPECT_FALSE(t->isDirty());
        // Released here because this texture was not created by make() and TearDown does not know
        // it. The buffer is read and freed only afterwards, so that a release which had freed it
        // would show up under ASan.
        t->release();
        // Still the caller's: the texture did not free it.
        EXPECT_EQ(static_cast<uint8_t*>(buffer)[0], 0);
        std::free(buffer);
    }
}

// Points are compared with the content size as floats, then truncated.
TEST_F(MutableTexture, AddressingFollowsTheContentSize) {
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 4, 3, eng::Size{4, 3});
    auto* bytes = static_cast<uint8_t*>(t->getTexData());
    // Pixel i is filled with i + 1, which makes the colour read back name the pixel that was
    // addressed. Zero is left over for outside, where pixelAt gives transparent black.
    for (int i = 0; i < 12; ++i) std::memset(bytes + i * 4, i + 1, 4);
    struct Case {
        Vec2 at;
        int expected;  // pixel index + 1, 0 for outside
    };
    // Point (3.5, 2.5) becomes column 3, row 2, which is index 2 * 4 + 3 = 11 and so value 12. The
    // point at -0.5 must be refused although truncation alone would turn it into 0, which is why
    // the comparison has to come before the truncation.
    const Case cases[] = {
        {{0, 0}, 1},       {{3, 0}, 4},        {{0, 1}, 5},      {{3.5f, 2.5f}, 12}, {{3.999f, 0}, 4},
        {{4, 0}, 0},       {{0, 3}, 0},        {{-0.5f, 0}, 0},  {{0, -0.5f}, 0},    {{-1, -1}, 0},
        {{1.9f, 1.9f}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        const Color4B got = t->pixelAt(c.at);
        EXPECT_EQ(got, (Color4B{uint8_t(c.expected), uint8_t(c.expected), uint8_t(c.expected), uint8_t(c.expected)}));
        EXPECT_EQ(t->setPixelAt(c.at, Color4B{200, 200, 200, 200}), c.expected != 0);
        // Puts the pixel's mark back, since several cases address the same pixel: (3, 0) and
        // (3.999, 0) both expect 4.
        if (c.expected) std::memset(bytes + (c.expected - 1) * 4, c.expected, 4);
    }
}

TEST_F(MutableTexture, FractionalContentSizeReachesItsLastPartialPixel) {
    // With a content width of 2.5, column 2 is still reachable because 2 and 2.4 are below 2.5,
    // while column 3 is not. Rounding the width down to 2 would lose that column.
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 4, 4, eng::Size{2.5f, 3.0f});
    EXPECT_TRUE(t->setPixelAt(Vec2{2.4f, 0}, Color4B{1, 1, 1, 1}));
    EXPECT_FALSE(t->setPixelAt(Vec2{2.5f, 0}, Color4B{1, 1, 1, 1}));
    // The whole-pixel accessor agrees with the float one.
    for (int x = -1; x <= 4; ++x)
        for (int y = -1; y <= 4; ++y)
            EXPECT_EQ(t->setPixelAtXY(x, y, Color4B{2, 2, 2, 2}),
                      t->setPixelAt(Vec2{float(x), float(y)}, Color4B{2, 2, 2, 2}))
                << x << "," << y;
}

// A content size beyond the pixels must not reach past the buffer (ASan guards the buffer's end).
TEST_F(MutableTexture, ContentLargerThanThePixelsStopsAtTheBuffer) {
    // The buffer holds four pixels. Point (2, 0) would be index 2, which is inside the buffer but
    // belongs to pixel (0, 1), so only the refusal reveals a missing width check. Point (7, 7)
    // would be index 21, far past the end.
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 2, 2, eng::Size{8, 8});
    EXPECT_TRUE(t->setPixelAt(Vec2{1, 1}, Color4B{1, 2, 3, 4}));
    EXPECT_FALSE(t->setPixelAt(Vec2{2, 0}, Color4B{1, 2, 3, 4}));
    EXPECT_FALSE(t->setPixelAt(Vec2{7, 7}, Color4B{1, 2, 3, 4}));
    EXPECT_FALSE(t->setPixelAtXY(0, 5, Color4B{1, 2, 3, 4}));
    EXPECT_EQ(t->pixelAt(Vec2{7, 7}), (Color4B{0, 0, 0, 0}));
    // Filling has to stop at the pixel size too: 8 x 8 pixels of content would write 256 bytes
    // into 16.
    t->fill(Color4B{9, 9, 9, 9});
    EXPECT_EQ(t->pixelAt(Vec2{1, 1}), (Color4B{9, 9, 9, 9}));
}

// Rows are the texture's pixel width long, whatever the content width.
TEST_F(MutableTexture, RowsAreThePixelWidthLong) {
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 8, 2, eng::Size{3, 2});
    ASSERT_TRUE(t->setPixelAt(Vec2{1, 1}, Color4B{7, 8, 9, 10}));
    const auto* bytes = static_cast<const uint8_t*>(t->getTexData());
    // Pixel (1, 1) is index 9, byte 36. Stepping by the content width of 3 would have put it at
    // index 4, byte 16.
    EXPECT_EQ(bytes[(1 * 8 + 1) * 4 + 0], 7);
    EXPECT_EQ(bytes[(1 * 8 + 1) * 4 + 3], 10);
}

TEST_F(MutableTexture, EachFormatReadsBackItsOwnPrecision) {
    struct Case {
        PixelFormat format;
        unsigned bpp;
        Color4B written, read;
        Color4B zeroReads;  // what a zeroed pixel of the format reads as
    };
    // A zeroed pixel does not read as zero in every format: RGB565 has no alpha bits and reads
    // opaque black, and A8 has no colour bits and reads white with alpha 0.
    const Case cases[] = {
        {PixelFormat::RGBA8888, 4, {1, 2, 3, 4}, {1, 2, 3, 4}, {0, 0, 0, 0}},
        {PixelFormat::RGB565, 2, {255, 255, 255, 0}, {248, 252, 248, 255}, {0, 0, 0, 255}},
        {PixelFormat::RGBA4444, 2, {0x12, 0x34, 0x56, 0x78}, {0x11, 0x33, 0x55, 0x77}, {0, 0, 0, 0}},
        {PixelFormat::RGB5A1, 2, {255, 255, 255, 3}, {248, 248, 248, 255}, {0, 0, 0, 0}},
        {PixelFormat::RGB5A1, 2, {255, 255, 255, 0}, {248, 248, 248, 0}, {0, 0, 0, 0}},
        {PixelFormat::A8, 1, {10, 20, 30, 40}, {255, 255, 255, 40}, {255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        VuTexture2DMutable* t = make(c.format, 3, 3, eng::Size{3, 3}, c.bpp);
        EXPECT_EQ(t->getBytesPerPixel(), c.bpp);
        ASSERT_TRUE(t->setPixelAt(Vec2{2, 1}, c.written));
        EXPECT_EQ(t->pixelAt(Vec2{2, 1}), c.read);
        EXPECT_EQ(t->pixelAt(Vec2{1, 2}), c.zeroReads) << "neighbour untouched";
        EXPECT_EQ(t->pixelAt(Vec2{0, 1}), c.zeroReads) << "neighbour untouched";
    }
}

// The run writer the fill paints with must leave the same pixels and dirty flag as one write per column.
TEST_F(MutableTexture, RunWritesMatchOneWritePerColumn) {
    struct Case {
        PixelFormat format;
        unsigned bpp;
        int row, first, last;
    };
    // Besides whole runs, these cover a single column, runs clipped at either end, a row past the
    // last one, an empty run (3..2) and a format that refuses pixels. For 3..9 columns 3 and 4 are
    // painted and the rest refused, so the result is false although pixels changed. The empty run
    // counts as fully written.
    const Case cases[] = {
        {PixelFormat::RGBA8888, 4, 1, 0, 4},  {PixelFormat::RGBA8888, 4, 1, 2, 2}, {PixelFormat::RGBA8888, 4, 0, -2, 1},
        {PixelFormat::RGBA8888, 4, 2, 3, 9},  {PixelFormat::RGBA8888, 4, 3, 0, 4}, {PixelFormat::RGBA8888, 4, 1, 3, 2},
        {PixelFormat::RGB565, 2, 1, 1, 3},    {PixelFormat::A8, 1, 2, 0, 4},       {PixelFormat::RGBA4444, 2, 0, 1, 6},
        {PixelFormat::RGB5A1, 2, 1, -1, 2},   {PixelFormat::RGB888, 3, 1, 0, 2},
    };
    const Color4B colour{0x12, 0x34, 0x56, 0x78};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << int(c.format) << " row " << c.row << " columns " << c.first
                                          << ".." << c.last);
        // Content 5 x 3 in a buffer of 6 x 3: the spare column must stay untouched.
        VuTexture2DMutable* byRun = make(c.format, 6, 3, eng::Size{5, 3}, c.bpp);
        VuTexture2DMutable* byPixel = make(c.format, 6, 3, eng::Size{5, 3}, c.bpp);
        // A supported write first, so a refused run shows whether it clears the flag.
        if (c.format != PixelFormat::RGB888) {
            byRun->setPixelAt(Vec2{0, 0}, Color4B{1, 1, 1, 1});
            byPixel->setPixelAt(Vec2{0, 0}, Color4B{1, 1, 1, 1});
        }
        bool allWritten = true;
        // The write stands before the && so that it happens for every column. The other way round,
        // the first refused column would stop all later writes, and a run starting at -2 would
        // never reach columns 0 and 1.
        for (int x = c.first; x <= c.last; ++x) allWritten = byPixel->setPixelAtXY(x, c.row, colour) && allWritten;
        EXPECT_EQ(byRun->rowWriter(c.row).setRun(c.first, c.last, colour), allWritten);
        EXPECT_EQ(byRun->isDirty(), byPixel->isDirty());
        // Compares the entire buffer, spare column included, so a run that spills past the content
        // width is caught as well.
        EXPECT_EQ(std::memcmp(byRun->getTexData(), byPixel->getTexData(), 6u * 3u * c.bpp), 0);
    }
}

TEST_F(MutableTexture, UnsupportedFormatRefusesPixelsAndClearsDirty) {
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 2, 2, eng::Size{2, 2});
    // The texture can be created in this format, but its pixels cannot be edited: writes are
    // refused, reads give transparent black and the buffer keeps its zeros.
    VuTexture2DMutable* rgb = make(PixelFormat::RGB888, 2, 2, eng::Size{2, 2}, 3);
    ASSERT_TRUE(t->setPixelAt(Vec2{0, 0}, Color4B{1, 1, 1, 1}));
    EXPECT_TRUE(t->isDirty());
    EXPECT_FALSE(rgb->setPixelAt(Vec2{0, 0}, Color4B{1, 2, 3, 4}));
    EXPECT_FALSE(rgb->isDirty());
    EXPECT_FALSE(rgb->setPixelAtXY(1, 1, Color4B{1, 2, 3, 4}));
    EXPECT_FALSE(rgb->isDirty());
    EXPECT_EQ(rgb->pixelAt(Vec2{0, 0}), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(static_cast<const uint8_t*>(rgb->getTexData())[0], 0);
    rgb->Reset_PixelFormat();
    EXPECT_EQ(rgb->getBytesPerPixel(), 0u) << "no size for a format we do not handle";
}

TEST_F(MutableTexture, FillCoversTheContentSizeOnly) {
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 4, 4, eng::Size{3, 2});
    t->fill(Color4B{5, 6, 7, 8});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const auto* p = static_cast<const uint8_t*>(t->getTexData()) + (y * 4 + x) * 4;
            // Six of the sixteen pixels are filled. Column 3 and rows 2 and 3 lie outside the
            // content and must keep the zeros from the allocation.
            EXPECT_EQ(p[0], (x < 3 && y < 2) ? 5 : 0) << x << "," << y;
        }
    EXPECT_TRUE(t->isDirty());
}

TEST_F(MutableTexture, BufferPointerCanBeSwappedWithoutFreeing) {
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 2, 2, eng::Size{2, 2});
    void* own = t->getTexData();
    std::vector<uint8_t> other(16, 0x42);
    t->setTexData(other.data());
    EXPECT_EQ(t->pixelAt(Vec2{1, 1}), (Color4B{0x42, 0x42, 0x42, 0x42}));
    // The vector dies at the end of this test while the texture lives until TearDown, so the
    // texture must not be left pointing at it. Reading zeros again also shows that the first
    // buffer survived the swap.
    t->setTexData(own);
    EXPECT_EQ(t->pixelAt(Vec2{1, 1}), (Color4B{0, 0, 0, 0}));
}

TEST_F(MutableTexture, ApplyUploadsTheWholeBufferAndUnbinds) {
    // An odd width, so a row is not a multiple of four bytes in the smaller formats either.
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 5, 3, eng::Size{5, 3});
    // The first and the last pixel of the buffer, so that an upload which misses either end is
    // noticed.
    t->setPixelAt(Vec2{0, 0}, Color4B{10, 20, 30, 40});
    t->setPixelAt(Vec2{4, 2}, Color4B{50, 60, 70, 80});
    EXPECT_TRUE(t->isDirty());
    std::vector<uint8_t> before = gpuPixels(t);
    ASSERT_EQ(before.size(), 60u);
    EXPECT_EQ(before[0], 0) << "pixels change on the GPU only at apply";
    t->apply();
    EXPECT_FALSE(t->isDirty());
    // Starts at -1 so that a query which stores nothing cannot pass for texture 0, the unbound
    // state.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<uint8_t> after = gpuPixels(t);
    ASSERT_EQ(after.size(), 60u);
    // The four bytes at each end of the read-back match the first and last buffer pixels, so rows
    // reach GL in the order they have in memory.
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(std::vector<uint8_t>(after.end() - 4, after.end()), (std::vector<uint8_t>{50, 60, 70, 80}));
}

TEST_F(MutableTexture, ApplyUploadsEverySupportedFormatWithoutGLError) {
    struct Case {
        PixelFormat format;
        unsigned bpp;
    };
    for (const Case c : {Case{PixelFormat::RGB565, 2}, Case{PixelFormat::A8, 1}, Case{PixelFormat::RGBA4444, 2},
                         Case{PixelFormat::RGB5A1, 2}}) {
        // Rows here are 10 bytes long, or 5 for A8, with no padding between them. GL's default
        // unpack alignment of 4 would expect A8 rows to start 8 bytes apart and read 21 bytes from
        // a buffer of 15, so the upload depends on a smaller alignment.
        VuTexture2DMutable* t = make(c.format, 5, 3, eng::Size{5, 3}, c.bpp);
        ASSERT_TRUE(t->setPixelAt(Vec2{1, 1}, Color4B{255, 255, 255, 255}));
        t->apply();
        // Reading the error also clears it, so each format is judged on its own upload.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(t->isDirty());
    }
}

TEST_F(MutableTexture, ApplyWithoutABufferDoesNothing) {
    VuTexture2DMutable* t = make(PixelFormat::RGBA8888, 2, 2, eng::Size{2, 2});
    // Makes the texture dirty while it still has its buffer. Otherwise the flag checked after
    // apply() would have nothing to show.
    ASSERT_TRUE(t->setPixelAt(Vec2{0, 0}, Color4B{1, 1, 1, 1}));
    void* own = t->getTexData();
    t->setTexData(nullptr);
    EXPECT_EQ(t->pixelAt(Vec2{0, 0}), (Color4B{0, 0, 0, 0}));
    EXPECT_FALSE(t->setPixelAt(Vec2{0, 0}, Color4B{1, 1, 1, 1}));
    t->apply();
    EXPECT_TRUE(t->isDirty()) << "no upload, so the flag stays";
    // Gives the buffer back to the texture before TearDown releases it.
    t->setTexData(own);
}

}  // namespace
}  // namespace drawtest
