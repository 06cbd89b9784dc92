#include "GfxFixture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include <cstring>
#include <functional>

using namespace eng;
using gfxtest::colorNear;

namespace {

using Packer = std::function<void(const Color4B&, std::vector<uint8_t>&)>;

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v & 0xFF)); // little-endian, as the machine stores it
    out.push_back(uint8_t(v >> 8));
}

struct FormatCase {
    const char* name;
    PixelFormat format;
    Packer pack;
    Color4B expected[4]; // top-left, top-right, bottom-left, bottom-right, drawn over grey
};

const Color4B kPixels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}};
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{128, 128, 128, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

const FormatCase kFormats[] = {
    {"RGBA8888", PixelFormat::RGBA8888,
     [](const Color4B& c, std::vector<uint8_t>& o) { o.insert(o.end(), {c.r, c.g, c.b, c.a}); },
     {kRed, kGreen, kBlue, kGrey}},
    {"RGB888", PixelFormat::RGB888, [](const Color4B& c, std::vector<uint8_t>& o) { o.insert(o.end(), {c.r, c.g, c.b}); },
     {kRed, kGreen, kBlue, kWhite}},
    {"RGB565", PixelFormat::RGB565,
     [](const Color4B& c, std::vector<uint8_t>& o) { put16(o, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); },
     {kRed, kGreen, kBlue, kWhite}},
    {"A8", PixelFormat::A8, [](const Color4B& c, std::vector<uint8_t>& o) { o.push_back(c.a); },
     {kBlack, kBlack, kBlack, kGrey}},
    {"RGBA4444", PixelFormat::RGBA4444,
     [](const Color4B& c, std::vector<uint8_t>& o) {
         put16(o, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
     },
     {kRed, kGreen, kBlue, kGrey}},
    {"RGB5A1", PixelFormat::RGB5A1,
     [](const Color4B& c, std::vector<uint8_t>& o) {
         put16(o, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a ? 1 : 0));
     },
     {kRed, kGreen, kBlue, kGrey}},
};

class TextureUploadTest : public gfxtest::GfxTest, public ::testing::WithParamInterface<FormatCase> {};

} // namespace

// Each format goes up with its own GL format and type; a wrong pairing shows as swapped or lost channels.
TEST_P(TextureUploadTest, EveryPixelFormatDrawsItsColours) {
    const FormatCase& fc = GetParam();
    std::vector<uint8_t> data;
    for (const Color4B& c : kPixels) fc.pack(c, data);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(data.data(), data.size(), fc.format, 2, 2, Size(2, 2)));
    texture->setAliasTexParameters();
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), fc.format);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelsHigh(), 2);

    Sprite* sprite = Sprite::createWithTexture(texture);
    texture->release();
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(kWidth / 2.f);
    renderer_->setClearColor(Color4F(128 / 255.f, 128 / 255.f, 128 / 255.f, 1.f));
    render(sprite);
    saveFrame(std::string("format-") + fc.name + ".png");

    const int lo = kWidth / 4, hi = kWidth * 3 / 4;
    const Color4B got[4] = {pixelAt(lo, hi), pixelAt(hi, hi), pixelAt(lo, lo), pixelAt(hi, lo)};
    for (int i = 0; i < 4; ++i) {
        Color4B g = got[i];
        g.a = 255; // the frame's alpha is whatever blending left; only colour is compared
        EXPECT_TRUE(colorNear(g, fc.expected[i], 3)) << fc.name << " quadrant " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureUploadTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

using TextureTest = gfxtest::GfxTest;

// Rows of three RGB pixels are 9 bytes, not a multiple of GL's default 4-byte row alignment.
TEST_F(TextureTest, OddWidthRowsAreReadTightlyPacked) {
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, /* row 2 */ 0, 0, 255, 0, 255, 0, 255, 0, 0};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(rgb, sizeof rgb, PixelFormat::RGB888, 3, 2, Size(3, 2)));
    texture->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(texture);
    texture->release();
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScaleX(kWidth / 3.f);
    sprite->setScaleY(kHeight / 2.f);
    render(sprite);
    EXPECT_TRUE(colorNear(pixelAt(10, 48), kRed));
    EXPECT_TRUE(colorNear(pixelAt(53, 48), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(10, 16), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(53, 16), kRed));
}

TEST_F(TextureTest, RejectsImpossibleUploadsAndKeepsNothing) {
    const uint8_t four[16] = {};
    struct Case {
        const char* what;
        const void* data;
        size_t len;
        PixelFormat format;
        int w, h;
    } cases[] = {
        {"buffer shorter than the picture", four, sizeof four, PixelFormat::RGBA8888, 4, 4},
        {"zero width", four, sizeof four, PixelFormat::RGBA8888, 0, 1},
        {"negative height", four, sizeof four, PixelFormat::A8, 4, -1},
        {"no format", four, sizeof four, PixelFormat::NONE, 2, 2},
        {"larger than the driver allows", nullptr, 0, PixelFormat::RGBA8888, 1 << 20, 1},
    };
    for (const Case& c : cases) {
        auto* texture = new Texture2D();
        EXPECT_FALSE(texture->initWithData(c.data, c.len, c.format, c.w, c.h, Size(1, 1))) << c.what;
        EXPECT_EQ(texture->getName(), 0u) << c.what;
        EXPECT_EQ(texture->getPixelFormat(), PixelFormat::NONE) << c.what;
        texture->release();
    }
}

// Game code keeps the GL name and re-uploads into it; the name must stay the same and the new pixels show.
TEST_F(TextureTest, UpdateKeepsTheNameAndShowsNewPixels) {
    Texture2D* texture = solidTexture(kRed);
    const GLuint name = texture->getName();
    const std::vector<Color4B> green(16, kGreen);
    ASSERT_TRUE(texture->updateWithData(green.data(), 64, PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    EXPECT_EQ(texture->getName(), name);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(32, 32);
    render(sprite);
    EXPECT_TRUE(colorNear(pixelAt(32, 32), kGreen));
}

TEST_F(TextureTest, CacheSharesByNameAndDropsOnlyUnusedTextures) {
    Image image;
    const std::vector<Color4B> px(4, kBlue);
    ASSERT_TRUE(image.initWithRawData(reinterpret_cast<const uint8_t*>(px.data()), 2, 2));
    const std::string dir = gfxtest::scratchDir();
    ASSERT_TRUE(image.saveToFile(dir + "/cache-a.png"));
    ASSERT_TRUE(image.saveToFile(dir + "/cache-b.png"));
    FileUtils::getInstance()->addSearchPath(dir);

    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* a = cache->addImage("cache-a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(cache->addImage("cache-a.png"), a);
    EXPECT_EQ(a->getContentSize(), Size(2, 2));
    EXPECT_EQ(cache->addImage("no-such-picture.png"), nullptr);
    ASSERT_TRUE(cache->addImage("cache-b.png"));

    Sprite* user = Sprite::create("cache-a.png");
    ASSERT_TRUE(user);
    user->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("cache-a.png"), a) << "a sprite still shows it";
    EXPECT_EQ(cache->getTextureForKey("cache-b.png"), nullptr);

    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_NE(user->getTexture()->getName(), 0u) << "the sprite keeps its texture alive";
    user->release();
}

TEST_F(TextureTest, SpriteFromMissingFileIsNull) { EXPECT_EQ(Sprite::create("missing-picture.png"), nullptr); }
