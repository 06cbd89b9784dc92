#include "GfxFixture.h"

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/actions/TransitionFade.h"

#include <cstring>
#include <functional>

using namespace eng;
using gfxtest::colorNear;

namespace {

using Packer = std::function<void(const Color4B&, std::vector<uint8_t>&)>;

// Appends one 16-bit pixel, low byte first: RGB565 red is 0xF800 and goes in as 00 F8. Bits above
// the sixteenth are lost in the cast, so v has to fit.
void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v & 0xFF)); // little-endian, as the machine stores it
    out.push_back(uint8_t(v >> 8));
}

// One row of the format table. The pack function appends the bytes of a single pixel, and the test
// calls it for the four pixels in turn, so the buffer has no padding between rows.
struct FormatCase {
    const char* name;
    PixelFormat format;
    Packer pack;
    Color4B expected[4]; // top-left, top-right, bottom-left, bottom-right, drawn over grey
};

// The fourth pixel is white with alpha 0, which separates formats with alpha from those without:
// with alpha the grey backdrop shows through, without it the pixel is drawn white.
const Color4B kPixels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}};
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{128, 128, 128, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// The expected colours follow from what a format can store. A8 keeps coverage and no colour, so
// its three opaque pixels come out black and the transparent one leaves the grey. The test colours
// use channel values of 0 or 255, so cutting them to 4, 5 or 6 bits loses nothing that would show.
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
         // Four bits a channel, red in the top bits and alpha in the lowest: opaque red is 0xF00F.
         put16(o, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
     },
     {kRed, kGreen, kBlue, kGrey}},
    {"RGB5A1", PixelFormat::RGB5A1,
     [](const Color4B& c, std::vector<uint8_t>& o) {
         // Five bits a colour and one for alpha, so any alpha but 0 becomes opaque: opaque red is
         // 0xF801.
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
    // Nearest filtering keeps the four texels from blending into each other when they are
    // stretched to quarters of the frame.
    texture->setAliasTexParameters();
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), fc.format);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelsHigh(), 2);

    Sprite* sprite = Sprite::createWithTexture(texture);
    // Gives up the test's own reference once the sprite holds the texture. Released before the
    // sprite took it, the texture would be gone.
    texture->release();
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(kWidth / 2.f);
    // Clears to the same 128 grey as kGrey, the colour expected wherever a transparent texel lets
    // the backdrop through.
    renderer_->setClearColor(Color4F(128 / 255.f, 128 / 255.f, 128 / 255.f, 1.f));
    render(sprite);
    saveFrame(std::string("format-") + fc.name + ".png");

    const int lo = kWidth / 4, hi = kWidth * 3 / 4;
    // Samples the centres of the quadrants in the order of the expected array. The top row comes
    // first and pixel y counts up, so the high y is read before the low one.
    const Color4B got[4] = {pixelAt(lo, hi), pixelAt(hi, hi), pixelAt(lo, lo), pixelAt(hi, lo)};
    for (int i = 0; i < 4; ++i) {
        Color4B g = got[i];
        g.a = 255; // the frame's alpha is whatever blending left; only colour is compared
        EXPECT_TRUE(colorNear(g, fc.expected[i], 3)) << fc.name << " quadrant " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureUploadTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

class TextureTest : public gfxtest::GfxTest {
protected:
    // Every texel of an RGBA picture uploaded as it is: what a texture stored smaller must draw like.
    Texture2D* uploadedWhole(const std::vector<uint8_t>& px, int w, int h) {
        auto* whole = new Texture2D();
        EXPECT_TRUE(whole->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, w, h, Size(w, h)));
        ownedTextures_.push_back(whole);
        return whole;
    }

    // A frame-sized picture of noise, which shows any change of blending over it.
    static Texture2D* noiseBackdrop(uint8_t blue) {
        std::vector<Color4B> noise(kWidth * kHeight);
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = Color4B(uint8_t(i * 37), uint8_t(i * 91 + 7), uint8_t(i * 13 + blue), 255);
        return makeTexture(kWidth, kHeight, noise);
    }

    // The frame `root` draws, as bytes to compare.
    std::vector<uint8_t> frameBytes(Node* root) {
        const Image& frame = render(root);
        return {frame.getData(), frame.getData() + frame.getDataLen()};
    }

    // The whole texture, or the part of it a case names (an empty part: the whole).
    static Sprite* spriteOf(Texture2D* texture, const Rect& part) {
        return part.size.width > 0 ? Sprite::createWithTexture(texture, part) : Sprite::createWithTexture(texture);
    }

    // A tree to add the picture under test to: over the backdrop, when one is given.
    static Node* over(Texture2D* backdrop) {
        Node* root = Node::create();
        if (backdrop) {
            Sprite* back = Sprite::createWithTexture(backdrop);
            back->setAnchorPoint(Vec2(0, 0));
            root->addChild(back);
        }
        return root;
    }
};

// Rows of three RGB pixels are 9 bytes, not a multiple of GL's default 4-byte row alignment.
TEST_F(TextureTest, OddWidthRowsAreReadTightlyPacked) {
    // The second row is the first one reversed: blue, green, red. With 4-byte alignment it would
    // be read from byte 12 instead of byte 9, starting at green, and the read would run past the
    // 18 bytes given.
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
    // A texel is 64 / 3, about 21 pixels, wide: x = 10 falls in the first column and x = 53 in the
    // third. Between them the four probes cover both ends of both rows.
    EXPECT_TRUE(colorNear(pixelAt(10, 48), kRed));
    EXPECT_TRUE(colorNear(pixelAt(53, 48), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(10, 16), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(53, 16), kRed));
}

TEST_F(TextureTest, RejectsImpossibleUploadsAndKeepsNothing) {
    // Sixteen bytes are enough for a 2 x 2 RGBA picture but not for 4 x 4, which needs 64. Null
    // data is no fault in itself, since it reserves storage without filling it, so the last case
    // tests the size alone.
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
        // A new texture for each case, so the zero name and the NONE format show that the failed
        // call left nothing behind. A failed re-upload is different: it keeps the storage that was
        // there.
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
    // Sixteen RGBA pixels make the 64 bytes passed for the 4 x 4 upload.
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
    // The same pixels go into two files, so the cache can tell them apart by name alone.
    ASSERT_TRUE(image.saveToFile(dir + "/cache-a.png"));
    ASSERT_TRUE(image.saveToFile(dir + "/cache-b.png"));
    // Lets the tests ask for the pictures by bare file name, which is also the key the cache knows
    // them by.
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
    // The sprite has no parent to hold it, so the test takes a reference of its own and gives it
    // back at the end.
    user->retain();
    // Both keys are offered for removal, but only cache-b.png goes: besides the cache nobody uses
    // it, while the sprite uses cache-a.png. It is then loaded again so that the call without a
    // key meets the same situation.
    for (const char* key : {"cache-a.png", "cache-b.png"}) cache->removeTextureIfUnused(key);
    EXPECT_EQ(cache->getTextureForKey("cache-a.png"), a) << "a sprite shows it";
    EXPECT_EQ(cache->getTextureForKey("cache-b.png"), nullptr);
    ASSERT_TRUE(cache->addImage("cache-b.png"));
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("cache-a.png"), a) << "a sprite still shows it";
    EXPECT_EQ(cache->getTextureForKey("cache-b.png"), nullptr);

    // Unlike the calls before, this empties the cache even of textures in use. The sprite's own
    // reference is what keeps the GL name valid.
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_NE(user->getTexture()->getName(), 0u) << "the sprite keeps its texture alive";
    user->release();
}

// The drawing screen empties the cache while the book under it still shows its pictures: asking for one
// of those again must share it, not upload a second copy, and the cache must forget it once it is gone.
TEST_F(TextureTest, EmptiedCacheSharesWhatIsStillShownAndForgetsItWhenItGoes) {
    Image image;
    const std::vector<Color4B> px(4, kRed);
    ASSERT_TRUE(image.initWithRawData(reinterpret_cast<const uint8_t*>(px.data()), 2, 2));
    const std::string dir = gfxtest::scratchDir();
    ASSERT_TRUE(image.saveToFile(dir + "/shown.png"));
    ASSERT_TRUE(image.saveToFile(dir + "/unshown.png"));
    FileUtils::getInstance()->addSearchPath(dir);
    TextureCache* cache = Director::getInstance()->getTextureCache();

    Sprite* book = Sprite::create("shown.png");
    ASSERT_TRUE(book);
    book->retain();
    AutoreleasePool::getInstance().clear();  // the test's own references are the only ones
    Texture2D* shown = book->getTexture();
    ASSERT_TRUE(cache->addImage("unshown.png"));
    // Baseline with both pictures loaded. From here the live count goes to -1 when the unshown
    // picture is dropped, stays there while the second sprite shares the first's texture, reaches
    // -2 when both sprites are gone, and returns to -1 with the fresh load.
    const size_t liveBefore = Texture2D::liveCount();

    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(cache->getTextureForKey("unshown.png"), nullptr) << "nobody showed it: it went";
    EXPECT_EQ(Texture2D::liveCount(), liveBefore - 1);
    // The lookup still finds the texture although the count is 0: the count covers what the cache
    // holds, while the lookup also knows textures that others keep alive.
    EXPECT_EQ(cache->getTextureForKey("shown.png"), shown);

    Sprite* drawing = Sprite::create("shown.png");
    ASSERT_TRUE(drawing);
    drawing->retain();
    // Without this a reference waiting in the pool could outlast the releases further down, and
    // the texture would still be live when the test expects it gone.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(drawing->getTexture(), shown) << "a second copy was loaded";
    EXPECT_EQ(Texture2D::liveCount(), liveBefore - 1);
    EXPECT_EQ(cache->getTextureCount(), 1u) << "asked for again, the cache holds it again";

    // Emptied once more, then both users go: nothing may point at the freed texture afterwards.
    cache->removeAllTextures();
    // The first release leaves the texture alive through the other sprite; the second lets go of
    // the last user. The lookup that follows must return null and not the old pointer.
    book->release();
    drawing->release();
    EXPECT_EQ(cache->getTextureForKey("shown.png"), nullptr);
    EXPECT_EQ(Texture2D::liveCount(), liveBefore - 2);
    Sprite* again = Sprite::create("shown.png");
    ASSERT_TRUE(again) << "loaded afresh";
    EXPECT_EQ(Texture2D::liveCount(), liveBefore - 1);

    // Forgotten on purpose, a texture is loaded again even while it is shown, and outlives the cache.
    again->retain();
    AutoreleasePool::getInstance().clear();
    // Removing one key also ends the sharing, in contrast to removeAllTextures: the next sprite
    // from this file gets a texture of its own while the old one is still shown.
    cache->removeTextureForKey("shown.png");
    Sprite* fresh = Sprite::create("shown.png");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->getTexture(), again->getTexture());
    // The cache goes before the sprites, so their textures are let go with no cache left to tell,
    // and that has to work. The cache pointer must not be used after this. The fresh sprite was
    // not retained, so clearing the pool drops it.
    TextureCache::destroyInstance();
    again->release();
    AutoreleasePool::getInstance().clear();
}

// With the drop on, a scene change leaves in the cache only what a scene on the stack still shows: a
// covered scene keeps its pictures, a replaced one's go once its transition is over, and so do pictures
// nobody shows any more (a popup's, after the popup went).
TEST_F(TextureTest, SceneChangesDropWhatOnlyTheCacheHolds) {
    Image image;
    const std::vector<Color4B> px(4, kGreen);
    ASSERT_TRUE(image.initWithRawData(reinterpret_cast<const uint8_t*>(px.data()), 2, 2));
    const std::string dir = gfxtest::scratchDir();
    for (const char* name : {"first.png", "second.png", "third.png", "loose.png"})
        ASSERT_TRUE(image.saveToFile(dir + "/" + name));
    FileUtils::getInstance()->addSearchPath(dir);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Director* director = Director::getInstance();
    int changes = 0;
    // Counts the scene changes the director reports. The count tells a finished change from a
    // transition still running, and it ends the stepping loop below.
    director->setSceneChangedCallback([&] { ++changes; });
    auto sceneShowing = [](const char* picture) {
        Scene* scene = Scene::create();
        scene->addChild(Sprite::create(picture));
        return scene;
    };
    auto cached = [&](const char* key) { return cache->getTextureForKey(key) != nullptr; };
    const float step = 1.0f / 60.0f;

    // Off (the engine's default): the cache keeps everything.
    director->runWithScene(sceneShowing("first.png"));
    cache->addImage("loose.png");
    // A scene given to the director is taken up during a step, so the test steps after each
    // request before it looks at the counter or the cache.
    director->step(step);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(cached("loose.png"));

    director->setDropsUnusedTextures(true);
    // Pushing keeps the first scene on the stack under the new one, so its picture still has a
    // user. The loose picture was loaded straight into the cache and has none, so this change
    // drops it.
    director->pushScene(sceneShowing("second.png"));
    director->step(step);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(cached("first.png")) << "covered, not gone";
    EXPECT_TRUE(cached("second.png"));
    EXPECT_FALSE(cached("loose.png"));

    director->replaceScene(TransitionFade::create(0.5f, sceneShowing("third.png")));
    director->step(step);
    EXPECT_EQ(changes, 2) << "a transition has not changed the screen yet";
    EXPECT_TRUE(cached("second.png")) << "still drawn under the fade";
    // Half a second at 60 steps a second is about 30 steps. The limit of 40 leaves some room and
    // keeps the test from hanging if the transition does not finish.
    for (int i = 0; i < 40 && changes == 2; ++i) director->step(step);
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(cached("second.png")) << "replaced: its scene is gone";
    EXPECT_TRUE(cached("first.png"));
    EXPECT_TRUE(cached("third.png"));

    // The pop removes the one scene that shows the third picture and uncovers the first, whose
    // picture has been in use the whole time.
    director->popScene();
    director->step(step);
    EXPECT_FALSE(cached("third.png"));
    EXPECT_TRUE(cached("first.png"));
}

// A large one-colour picture (the dimmer behind popups) keeps one texel; drawn plain, tinted, faded,
// scaled, turned or in part it must give the very pixels of the whole picture, over a backdrop that
// shows any blending change.
TEST_F(TextureTest, OneColourPictureKeepsOneTexelAndDrawsTheSamePixels) {
    const int w = 300, h = 240;
    const Color4B colour{26, 15, 31, 158};
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {colour.r, colour.g, colour.b, colour.a});
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), w, h));
    auto* kept = new Texture2D();
    ASSERT_TRUE(kept->initWithImage(&image));
    ownedTextures_.push_back(kept);
    EXPECT_EQ(kept->getStorageBytes(), 4u);
    EXPECT_EQ(kept->getPixelsWide(), w);
    EXPECT_EQ(kept->getPixelsHigh(), h);
    EXPECT_FALSE(kept->isInAtlas());
    Texture2D* whole = uploadedWhole(px, w, h);
    ASSERT_EQ(whole->getStorageBytes(), size_t(w) * h * 4);
    Texture2D* backdrop = noiseBackdrop(100);
    struct Case {
        const char* what;
        Color3B tint;
        uint8_t opacity;
        float scale, degrees;
        Rect part;  // empty: the whole picture
    } cases[] = {
        {"plain", {255, 255, 255}, 255, 0.2f, 0, {}},
        {"tinted", {90, 255, 20}, 255, 0.2f, 0, {}},
        {"faded", {255, 255, 255}, 77, 0.2f, 0, {}},
        {"scaled up and turned", {255, 255, 255}, 200, 1.7f, 33, {}},
        {"a part of it", {255, 255, 255}, 255, 1.0f, 0, Rect(250, 200, 40, 30)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> frames[2];
        Texture2D* textures[2] = {kept, whole};
        for (int i = 0; i < 2; ++i) {
            Node* root = over(backdrop);
            Sprite* s = spriteOf(textures[i], k.part);
            s->setPosition(30.3f, 33.7f);
            s->setScale(k.scale);
            s->setRotation(k.degrees);
            s->setColor(k.tint);
            s->setOpacity(k.opacity);
            root->addChild(s);
            renderer_->setTrimming(false);  // sampled, not drawn as a flat quad
            frames[i] = frameBytes(root);
        }
        EXPECT_TRUE(frames[0] == frames[1]);
    }
}

// A small picture standing in for one four times its size (a book's thumbnail): sprites lay it out at the
// large size, a texture rectangle in the large picture's units picks the same texels, and drawn at a
// quarter it gives the very pixels the small picture gives drawn as it is.
TEST_F(TextureTest, SmallPictureStandingInForALargeOneDrawsItsOwnTexels) {
    const int w = 8, h = 6;
    std::vector<Color4B> px;
    for (int i = 0; i < w * h; ++i) px.emplace_back(uint8_t(i * 29), uint8_t(200 - i * 3), uint8_t(i * 71), uint8_t(i % 3 ? 255 : 120));
    Image image;
    ASSERT_TRUE(image.initWithRawData(reinterpret_cast<const uint8_t*>(px.data()), w, h));
    const std::string dir = gfxtest::scratchDir();
    ASSERT_TRUE(image.saveToFile(dir + "/standin-small.png"));
    FileUtils::getInstance()->addSearchPath(dir);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* standIn = cache->addImage("standin-small.png", 4 * w, 4 * h);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(cache->addImage("standin-small.png", 4 * w, 4 * h), standIn) << "shared by name";
    EXPECT_EQ(standIn->getContentSize(), Size(4 * w, 4 * h));
    EXPECT_EQ(standIn->getPixelsWide(), 4 * w);
    EXPECT_EQ(standIn->getStorageBytes(), size_t(w) * h * 4) << "only the small picture is stored";
    EXPECT_FALSE(standIn->isInAtlas());
    EXPECT_FALSE(standIn->isOpaque());
    EXPECT_EQ(cache->addImage("no-such-thumbnail.png", 32, 24), nullptr);
    Texture2D* plain = makeTexture(w, h, px);

    struct Case {
        const char* what;
        Rect part;  // in the large picture's units; empty: the whole
        bool flipped;
    } cases[] = {
        {"whole", {}, false},
        {"flipped", {}, true},
        {"a part", Rect(8, 4, 16, 12), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> frames[2];
        for (int i = 0; i < 2; ++i) {
            const bool small = i == 1;
            Node* root = over(nullptr);
            Sprite* s;
            if (k.part.size.width > 0)
                s = small ? Sprite::createWithTexture(plain, Rect(k.part.origin.x / 4, k.part.origin.y / 4,
                                                                  k.part.size.width / 4, k.part.size.height / 4))
                          : Sprite::createWithTexture(standIn, k.part);
            else
                s = Sprite::createWithTexture(small ? plain : standIn);
            ASSERT_TRUE(s);
            if (!small) {
                EXPECT_EQ(s->getContentSize(), k.part.size.width > 0 ? k.part.size : Size(4 * w, 4 * h));
            }
            s->setAnchorPoint(Vec2(0, 0));
            s->setPosition(10, 20);
            s->setScale(small ? 1.0f : 0.25f);
            s->setFlippedX(k.flipped);
            root->addChild(s);
            frames[i] = frameBytes(root);
        }
        EXPECT_TRUE(frames[0] == frames[1]);
    }
    cache->removeTextureForKey("standin-small.png");
}

// A large picture that is mostly a clear border (a window-sized overlay) keeps only its painted part;
// drawn texel for pixel, whole, flipped, in part, as a progress bar or a radial sweep, it gives the pixels
// of the whole picture. A clear border with colour in it is not cut: clamping would read other texels.
TEST_F(TextureTest, MostlyClearLargePictureKeepsItsPaintedPartAndDrawsTheSamePixels) {
    const int w = 640, h = 1100, x0 = 300, y0 = 500, pw = 40, ph = 30;
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    for (int y = y0; y < y0 + ph; ++y)
        for (int x = x0; x < x0 + pw; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 5), p[2] = uint8_t(x + y), p[3] = uint8_t(x % 4 ? 255 : 90);
        }
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), w, h));
    auto* cut = new Texture2D();
    ASSERT_TRUE(cut->initWithImage(&image));
    ownedTextures_.push_back(cut);
    EXPECT_TRUE(cut->isCropped());
    EXPECT_EQ(cut->getStorageBytes(), size_t(pw + 2) * (ph + 2) * 4) << "the painted part and a clear rim";
    EXPECT_EQ(cut->getPixelsWide(), w);
    EXPECT_EQ(cut->getContentSize(), Size(w, h));
    Texture2D* whole = uploadedWhole(px, w, h);

    std::vector<uint8_t> tinted = px;
    tinted[3] = 0, tinted[0] = 200;  // a clear texel with colour in the border
    Image coloured;
    ASSERT_TRUE(coloured.initWithRawData(tinted.data(), w, h));
    auto* kept = new Texture2D();
    ASSERT_TRUE(kept->initWithImage(&coloured));
    ownedTextures_.push_back(kept);
    EXPECT_FALSE(kept->isCropped());
    EXPECT_EQ(kept->getStorageBytes(), size_t(w) * h * 4);

    Texture2D* backdrop = noiseBackdrop(0);
    const std::vector<uint8_t> backdropOnly = frameBytes(over(backdrop));
    enum class Kind { Sprite, Bar, Radial };
    struct Case {
        const char* what;
        Kind kind;
        bool flipped;
        Rect part;  // empty: the whole picture
    } cases[] = {
        {"whole", Kind::Sprite, false, {}},
        {"flipped", Kind::Sprite, true, {}},
        {"a part round the paint", Kind::Sprite, false, Rect(290, 495, 55, 40)},
        {"a part of the border only", Kind::Sprite, false, Rect(100, 100, 50, 50)},
        {"a bar", Kind::Bar, false, {}},
        {"a sweep", Kind::Radial, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> frames[2];
        Texture2D* textures[2] = {cut, whole};
        for (int i = 0; i < 2; ++i) {
            Node* root = over(backdrop);
            Sprite* s = spriteOf(textures[i], k.part);
            ASSERT_TRUE(s);
            s->setFlippedX(k.flipped);
            Node* shown = s;
            if (k.kind != Kind::Sprite) {
                ProgressTimer* timer = ProgressTimer::create(s);
                ASSERT_TRUE(timer);
                timer->setType(k.kind == Kind::Bar ? ProgressTimer::Type::BAR : ProgressTimer::Type::RADIAL);
                if (k.kind == Kind::Bar) {
                    timer->setMidpoint(Vec2(0, 0));
                    timer->setBarChangeRate(Vec2(1, 0));
                }
                timer->setPercentage(k.kind == Kind::Bar ? 49.0f : 100.0f);
                shown = timer;
            }
            // The painted part (or the part's corner) comes to lie at (10, 10) of the frame, texel for pixel.
            shown->setAnchorPoint(Vec2(0, 0));
            if (k.part.size.width > 0) shown->setPosition(10, 10);
            else shown->setPosition(10 - (k.flipped ? w - x0 - pw : x0), 10 - (h - y0 - ph));
            root->addChild(shown);
            frames[i] = frameBytes(root);
        }
        EXPECT_TRUE(frames[0] == frames[1]);
        EXPECT_EQ(frames[1] == backdropOnly, k.part.origin.x == 100) << "the paint shows";
    }
}

TEST_F(TextureTest, CountsTheStorageOfLiveTextures) {
    // Other textures may be alive already, so the checks below are differences from these starting
    // values.
    const size_t count = Texture2D::liveCount(), bytes = Texture2D::liveBytes();
    Texture2D::resetPeakBytes();
    auto* texture = new Texture2D();
    EXPECT_EQ(Texture2D::liveCount(), count) << "no storage yet";
    // Null data reserves the storage without filling it: 8 * 4 * 4 = 128 bytes.
    ASSERT_TRUE(texture->initWithData(nullptr, 0, PixelFormat::RGBA8888, 8, 4, Size(8, 4)));
    EXPECT_EQ(texture->getStorageBytes(), 128u);
    EXPECT_EQ(Texture2D::liveCount(), count + 1);
    EXPECT_EQ(Texture2D::liveBytes(), bytes + 128);
    // A re-upload in another size and format replaces the storage.
    const std::vector<uint8_t> alpha(16 * 16, 7);
    ASSERT_TRUE(texture->updateWithData(alpha.data(), alpha.size(), PixelFormat::A8, 16, 16, Size(16, 16)));
    EXPECT_EQ(Texture2D::liveCount(), count + 1);
    // One byte a pixel makes 16 * 16 = 256. The old 128 bytes must be taken off, or the total
    // would be 384 above the start.
    EXPECT_EQ(Texture2D::liveBytes(), bytes + 256);
    // A failed upload keeps the storage there was.
    EXPECT_FALSE(texture->updateWithData(alpha.data(), 4, PixelFormat::A8, 16, 16, Size(16, 16)));
    EXPECT_EQ(Texture2D::liveBytes(), bytes + 256);
    texture->release();
    EXPECT_EQ(Texture2D::liveCount(), count);
    EXPECT_EQ(Texture2D::liveBytes(), bytes);
    // The peak outlives the release. It is 256 and not 384, so the old and the new storage are not
    // counted together during a re-upload.
    EXPECT_EQ(Texture2D::peakBytes(), bytes + 256);
    // A reset brings the peak down to what is live now, not to zero.
    Texture2D::resetPeakBytes();
    EXPECT_EQ(Texture2D::peakBytes(), bytes);
}

TEST_F(TextureTest, SpriteFromMissingFileIsNull) { EXPECT_EQ(Sprite::create("missing-picture.png"), nullptr); }
