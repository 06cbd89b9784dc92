#include "GfxFixture.h"

#include <malloc.h>

#include "engine/base/Ref.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/nodes/Sprite.h"

using namespace eng;
using gfxtest::colorNear;

namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

class RenderTextureTest : public gfxtest::GfxTest {
protected:
    // 16 x 16: top half red, bottom half green.
    Sprite* topRedBottomGreen() {
        // Pixels are listed from the top row down, so y below 8 is the red upper half. The corner
        // anchor makes the sprite's position its bottom-left pixel.
        std::vector<Color4B> px;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) px.push_back(y < 8 ? kRed : kGreen);
        Sprite* s = Sprite::createWithTexture(makeTexture(16, 16, px));
        s->setAnchorPoint(Vec2(0, 0));
        return s;
    }
};

} // namespace

TEST_F(RenderTextureTest, ReadBackListsRowsFromTheTopOfTheRender) {
    struct Case {
        bool flipY;
        Color4B row0, lastRow;
    } cases[] = {{false, kRed, kGreen}, {true, kGreen, kRed}};
    for (const Case& c : cases) {
        // The target is twice as tall as the sprite on purpose: a read-back that started from the
        // bottom would put colour in row 0, which must be empty. The flip swaps the colours of
        // rows 16 and 31 but does not move the sprite.
        RenderTexture* target = RenderTexture::create(16, 32);
        ASSERT_TRUE(target);
        Sprite* s = topRedBottomGreen();
        s->setFlippedY(c.flipY);
        target->begin();
        s->visit(*target->getRenderer(), Mat4::IDENTITY, 0);
        target->end();
        Image* image = target->newImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getWidth(), 16);
        EXPECT_EQ(image->getHeight(), 32);
        // The sprite covers the bottom 16 rows of the 32-row target.
        EXPECT_TRUE(colorNear(image->getPixel(5, 0), kClear)) << "top of the target is empty";
        EXPECT_TRUE(colorNear(image->getPixel(5, 16), c.row0));
        EXPECT_TRUE(colorNear(image->getPixel(5, 31), c.lastRow));
        // newImage hands over a reference that the caller has to release.
        image->release();
    }
}

// The colouring screen renders its line art off-screen while the frame around it is being built.
TEST_F(RenderTextureTest, RenderingInTheMiddleOfAFrameLeavesTheFrameAlone) {
    Sprite* background = Sprite::createWithTexture(solidTexture(kBlue, 64, 64));
    background->setAnchorPoint(Vec2(0, 0));
    RenderTexture* target = RenderTexture::create(16, 16);
    ASSERT_TRUE(target);

    renderer_->beginFrame();
    // The background is visited before the target begins, so it is already part of the open frame.
    // It must still appear at the end, though the target was drawn and read back in between.
    background->visit(*renderer_, Mat4::IDENTITY, 0);
    Sprite* art = topRedBottomGreen();
    target->beginWithClear(0, 0, 0, 0);
    ASSERT_EQ(target->getRenderer(), renderer_.get()) << "the frame's renderer collects for the target";
    art->visit(*target->getRenderer(), Mat4::IDENTITY, 0);
    target->end();
    Image* image = target->newImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(colorNear(image->getPixel(3, 3), kRed));
    EXPECT_TRUE(colorNear(image->getPixel(3, 12), kGreen));
    image->release();

    // Shown as a node, the target's picture is the right way up.
    target->setPosition(32, 32);
    target->visit(*renderer_, Mat4::IDENTITY, 0);
    renderer_->endFrame();
    Image* frame = captureFramebuffer();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), kWidth) << "viewport restored";
    // Turns a y counted from the bottom into an image row. The target is centred on (32, 32) and
    // covers 24 to 39 both ways, so y = 36 is in its upper, red half and y = 28 in its lower,
    // green half.
    const auto at = [&](int x, int y) { return frame->getPixel(x, kHeight - 1 - y); };
    EXPECT_TRUE(colorNear(at(2, 2), kBlue));
    EXPECT_TRUE(colorNear(at(32, 36), kRed));
    EXPECT_TRUE(colorNear(at(32, 28), kGreen));
    frame->release();
}

TEST_F(RenderTextureTest, ClearAndVisitNodeReplaceTheContents) {
    RenderTexture* target = RenderTexture::create(8, 8);
    ASSERT_TRUE(target);
    target->clear(0, 0, 1, 1);
    Image* blue = target->newImage();
    EXPECT_TRUE(colorNear(blue->getPixel(4, 4), kBlue));
    blue->release();

    Sprite* red = Sprite::createWithTexture(solidTexture(kRed, 4, 4));
    red->setPosition(2, 2); // centre of a 4 x 4 sprite at (2, 2): covers the bottom-left quarter
    target->visitNode(red);
    Image* mixed = target->newImage();
    // Row 6 of 8 from the top is y = 1 from the bottom, inside the red sprite; row 1 is y = 6,
    // above it, and still shows the earlier clear.
    EXPECT_TRUE(colorNear(mixed->getPixel(1, 6), kRed));
    EXPECT_TRUE(colorNear(mixed->getPixel(6, 1), kBlue)) << "drawing does not clear";
    mixed->release();

    const std::string path = gfxtest::scratchDir() + "/target.png";
    ASSERT_TRUE(target->saveToFile(path));
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(path));
    EXPECT_TRUE(colorNear(saved.getPixel(1, 6), kRed));
}

// A target without depth and stencil draws flat pictures to the very same pixels, and clears like any.
TEST_F(RenderTextureTest, AColourOnlyTargetDrawsPicturesTheSame) {
    std::vector<uint8_t> pixels[2];
    const RenderTexture::Buffers kinds[2] = {RenderTexture::Buffers::DepthStencil, RenderTexture::Buffers::ColourOnly};
    for (int i = 0; i < 2; ++i) {
        RenderTexture* target = RenderTexture::create(24, 20, PixelFormat::RGBA8888, kinds[i]);
        ASSERT_TRUE(target);
        // Blue goes in first so that a beginWithClear that failed to clear would show.
        target->clear(0, 0, 1, 1);
        Sprite* art = topRedBottomGreen();
        art->setFlippedY(true);
        art->setPosition(3, 2);
        art->setOpacity(200);
        target->beginWithClear(0, 0, 0, 0);
        art->visit(*target->getRenderer(), Mat4::IDENTITY, 0);
        target->end();
        Image* image = target->newImage();
        ASSERT_TRUE(image);
        // The bytes are copied out because the image is released before the two results are
        // compared.
        pixels[i].assign(image->getData(), image->getData() + image->getDataLen());
        image->release();
    }
    EXPECT_EQ(pixels[0], pixels[1]);
    // The clear before the picture left no blue behind.
    ASSERT_EQ(pixels[1].size(), 24u * 20u * 4u);
    // Byte 2 is the blue of pixel (0, 0). The sprite covers columns 3 to 18, so that pixel shows
    // the cleared target and not the picture.
    EXPECT_EQ(pixels[1][2], 0) << "top left pixel's blue";
}

TEST_F(RenderTextureTest, RefusesEmptySizes) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
}

// Mesa's llvmpipe keeps what its last batch of drawing used until it begins the next one. A target that
// has gone gives its storage back at once all the same, also when no frame is drawn after it (a headless
// run draws only the frames it takes pictures of).
TEST_F(RenderTextureTest, AGoneTargetGivesItsStorageBackAtOnce) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator keeps no figures of glibc's to read";
#endif
    // Blocks of a megabyte and more on pages of their own, so that what the driver frees shows at once.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    constexpr int kSide = 768;  // 2.25 MB each for the picture and the target
    constexpr size_t kTargetBytes = size_t(kSide) * kSide * 4;
    AutoreleasePool::getInstance().clear();
    const size_t before = mallinfo2().hblkhd;
    Sprite* art = nullptr;
    {
        std::vector<Color4B> px(size_t(kSide) * kSide);
        for (size_t i = 0; i < px.size(); ++i) px[i] = Color4B{uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 255};
        art = Sprite::createWithTexture(makeTexture(kSide, kSide, px));
    }
    ASSERT_TRUE(art);
    art->setAnchorPoint(Vec2(0, 0));
    RenderTexture* target = RenderTexture::create(kSide, kSide, PixelFormat::RGBA8888, RenderTexture::Buffers::ColourOnly);
    ASSERT_TRUE(target);
    target->beginWithClear(0, 0, 0, 0);
    art->visit(*target->getRenderer(), Mat4::IDENTITY, 0);
    target->end();
    Image* image = target->newImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(colorNear(image->getPixel(1, 0), Color4B{1, 0, 0, 255}, 0)) << "the picture was drawn";
    image->release();
    const size_t alive = mallinfo2().hblkhd;
    ASSERT_GE(alive, before + 2 * kTargetBytes) << "the picture and the target";

    AutoreleasePool::getInstance().clear();  // the target, the sprite and its picture go
    EXPECT_LE(mallinfo2().hblkhd + kTargetBytes, alive) << "the driver still holds the target's storage";
}
