#include "GfxFixture.h"

#include "engine/render/Image.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <random>

using namespace eng;
using gfxtest::colorNear;

namespace {

using AtlasTest = gfxtest::GfxTest;

// A picture as the game loads one: from an image, so it is offered to the atlas.
Texture2D* picture(int w, int h, uint32_t seed, bool softCorner = false) {
    std::mt19937 random(seed);
    std::vector<uint8_t> px(size_t(w * h) * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(random());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Strong edges make any reading across a picture's border show.
            uint8_t& a = px[size_t(y * w + x) * 4 + 3];
            a = softCorner && x < w / 2 && y < h / 2 ? uint8_t(x * 40) : 255;
        }
    Image image;
    image.initWithRawData(px.data(), w, h);
    auto* t = new Texture2D();
    EXPECT_TRUE(t->initWithImage(&image));
    t->autorelease();
    return t;
}

struct AtlasOff {
    AtlasOff() { AtlasPage::setEnabled(false); }
    ~AtlasOff() { AtlasPage::setEnabled(true); }
};

} // namespace

TEST(ShelfPackerTest, PlacesReusesAndRefuses) {
    ShelfPacker packer(64);
    ShelfPacker::Slot a, b, c, d;
    ASSERT_TRUE(packer.allocate(30, 10, a));
    ASSERT_TRUE(packer.allocate(30, 10, b));
    EXPECT_EQ(a.y, b.y) << "same height, same row";
    EXPECT_EQ(b.x, a.x + 30);
    EXPECT_FALSE(packer.allocate(65, 4, c)) << "wider than the page";
    ASSERT_TRUE(packer.allocate(10, 40, c));
    EXPECT_GE(c.y, a.y + 10) << "a tall picture opens a row of its own";
    // Rows are filled until nothing is left; no two places overlap.
    std::vector<ShelfPacker::Slot> all{a, b, c};
    ShelfPacker::Slot s;
    while (packer.allocate(6, 6, s)) all.push_back(s);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_LE(all[i].x + all[i].w, 64);
        EXPECT_LE(all[i].y + all[i].h, 64);
        for (size_t j = i + 1; j < all.size(); ++j) {
            const bool apart = all[i].x + all[i].w <= all[j].x || all[j].x + all[j].w <= all[i].x ||
                               all[i].y + all[i].h <= all[j].y || all[j].y + all[j].h <= all[i].y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // Two neighbours given back join into room for one twice as wide.
    EXPECT_FALSE(packer.allocate(50, 10, d));
    packer.release(a);
    EXPECT_FALSE(packer.allocate(50, 10, d));
    packer.release(b);
    ASSERT_TRUE(packer.allocate(50, 10, d));
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, a.y);
    EXPECT_FALSE(packer.empty());
    for (const auto& slot : all)
        if (slot.y != a.y) packer.release(slot);
    packer.release(d);
    EXPECT_TRUE(packer.empty());
}

// Sprites of different small pictures go out in one draw call, and every pixel is what the pictures'
// own textures give: turned, scaled, flipped, cut to a rect, faded and tinted.
TEST_F(AtlasTest, PicturesShareAPageAndDrawExactlyAsFromTheirOwnTextures) {
    const auto scene = [](bool expectAtlas) {
        Node* root = Node::create();
        Texture2D* pics[] = {picture(9, 7, 1), picture(6, 11, 2, true), picture(13, 5, 3)};
        for (Texture2D* t : pics) EXPECT_EQ(t->isInAtlas(), expectAtlas);
        struct Place {
            int pic;
            float x, y, rotation, scale;
            bool flip;
            uint8_t opacity;
            Color3B tint;
        } places[] = {
            {0, 12, 12, 0, 1, false, 254, Color3B(255, 255, 255)},
            {1, 34, 14, 17, 2.3f, false, 200, Color3B(255, 255, 255)},
            {2, 52, 12, -33, 1.7f, true, 250, Color3B(255, 120, 40)},
            {0, 14, 40, 90, 3.1f, true, 230, Color3B(255, 255, 255)},
            {1, 36, 48, 0, 0.6f, false, 255, Color3B(255, 255, 255)},
            {2, 52, 46, 5, 2.f, false, 128, Color3B(90, 200, 255)},
        };
        for (const Place& p : places) {
            Sprite* s = Sprite::createWithTexture(pics[p.pic]);
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
            s->setScale(p.scale);
            s->setFlippedX(p.flip);
            s->setOpacity(p.opacity);
            s->setColor(p.tint);
            root->addChild(s);
        }
        // Part of a picture: the rect's neighbours in the picture stay out as well.
        Sprite* part = Sprite::createWithTexture(pics[2], Rect(4, 1, 5, 3));
        part->setPosition(32, 32);
        part->setScale(4.f);
        part->setRotation(9);
        part->setOpacity(240);
        root->addChild(part);
        return root;
    };

    Image* shared = nullptr;
    {
        render(scene(true));
        EXPECT_EQ(renderer_->getDrawCallCount(), 1);
        shared = new Image();
        shared->initWithRawData(frame_->getData(), frame_->getWidth(), frame_->getHeight());
    }
    {
        AtlasOff off;
        render(scene(false));
        EXPECT_GE(renderer_->getDrawCallCount(), 3);
    }
    int differing = 0, worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color4B a = shared->getPixel(x, y), b = frame_->getPixel(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            differing += d > 0;
            worst = std::max(worst, d);
        }
    shared->release();
    EXPECT_LE(worst, 1) << differing << " pixels differ";
}

// A picture whose pixels are uploaded again shows the new ones, whatever its new size; made crisp, it
// leaves the page (which filters smoothly) and draws from its own texture.
TEST_F(AtlasTest, NewPixelsAndCrispFilteringReachTheScreen) {
    Texture2D* t = picture(8, 8, 7);
    ASSERT_TRUE(t->isInAtlas());
    const auto showsOnly = [&](const Color4B& c, const char* what) {
        Node* root = Node::create();
        Sprite* s = Sprite::createWithTexture(t);
        s->setAnchorPoint(Vec2(0, 0));
        s->setScale(64.f / float(t->getPixelsWide()), 64.f / float(t->getPixelsHigh()));
        root->addChild(s);
        render(root);
        for (int y = 2; y < kHeight; y += 15)
            for (int x = 2; x < kWidth; x += 15) EXPECT_TRUE(colorNear(pixelAt(x, y), c, 1)) << what << " " << x << "," << y;
    };
    const Color4B kTeal{0, 128, 128, 255}, kPlum{142, 69, 133, 255}, kSand{194, 178, 128, 255};
    std::vector<Color4B> teal(64, kTeal), plum(20 * 12, kPlum), sand(20 * 12, kSand);
    ASSERT_TRUE(t->updateWithData(teal.data(), teal.size() * 4, PixelFormat::RGBA8888, 8, 8, Size(8, 8)));
    EXPECT_TRUE(t->isInAtlas());
    showsOnly(kTeal, "same size");
    ASSERT_TRUE(t->updateWithData(plum.data(), plum.size() * 4, PixelFormat::RGBA8888, 20, 12, Size(20, 12)));
    showsOnly(kPlum, "new size");
    t->setAliasTexParameters();
    EXPECT_FALSE(t->isInAtlas());
    ASSERT_TRUE(t->updateWithData(sand.data(), sand.size() * 4, PixelFormat::RGBA8888, 20, 12, Size(20, 12)));
    EXPECT_FALSE(t->isInAtlas());
    showsOnly(kSand, "crisp");
    // Pixels in another format cannot go to the page.
    Texture2D* u = picture(4, 4, 8);
    std::vector<uint8_t> rgb(4 * 4 * 3, 200);
    ASSERT_TRUE(u->updateWithData(rgb.data(), rgb.size(), PixelFormat::RGB888, 4, 4, Size(4, 4)));
    EXPECT_FALSE(u->isInAtlas());
}

// Pages are made as pictures need them and go with their last picture; large pictures keep to their
// own textures.
TEST_F(AtlasTest, PagesComeAndGoWithTheirPictures) {
    const size_t before = AtlasPage::pageCount();
    {
        std::vector<Texture2D*> held;
        // A page takes nine pictures of the largest size, so ten need a second page.
        for (int i = 0; i < 10; ++i) {
            Texture2D* t = picture(AtlasPage::kMaxPicture, AtlasPage::kMaxPicture, uint32_t(i));
            EXPECT_TRUE(t->isInAtlas());
            t->retain();
            held.push_back(t);
        }
        EXPECT_EQ(AtlasPage::pageCount(), before + 2);
        Texture2D* large = picture(AtlasPage::kMaxPicture + 1, 8, 99);
        EXPECT_FALSE(large->isInAtlas());
        for (Texture2D* t : held) t->release();
    }
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(AtlasPage::pageCount(), before);
}

// Labels share a page with each other too; a label whose text changes shows exactly what a label made
// with the new text shows, whether the new picture has the old size or not.
TEST_F(AtlasTest, LabelsBatchAndRedrawWhenTheirTextChanges) {
    const std::string font = TextRasterizer::resolveSystemFont("DejaVu Sans");
    const auto scene = [&](const std::string& first, const std::string& second, Label** keep) {
        Node* root = Node::create();
        Label* a = Label::createWithTTF(first, font, 14);
        Label* b = Label::createWithTTF(second, font, 14);
        EXPECT_TRUE(a && b);
        if (!a || !b) return root;
        a->enableOutline(Color4B(0, 0, 0, 255), 1);
        a->setPosition(32, 44);
        b->setPosition(32, 16);
        b->setColor(Color3B(255, 220, 0));
        root->addChild(a);
        root->addChild(b);
        if (keep) *keep = a;
        return root;
    };
    const auto copy = [](const Image& image) {
        auto* c = new Image();
        c->initWithRawData(image.getData(), image.getWidth(), image.getHeight());
        return c;
    };
    Label* changing = nullptr;
    Node* root = scene("88", "Ink", &changing);
    root->retain();
    render(root);
    EXPECT_EQ(renderer_->getDrawCallCount(), 1);
    for (const char* text : {"00", "Parlour"}) { // same size as before, then larger
        changing->setString(text);
        render(root);
        Image* changed = copy(*frame_);
        render(scene(text, "Ink", nullptr));
        EXPECT_EQ(0, std::memcmp(changed->getData(), frame_->getData(), changed->getDataLen())) << text;
        changed->release();
    }
    root->release();
}

// One batch may hold tinted, faded and plain pictures: the batch's shader serves the most demanding, so
// each still shows its own colour.
TEST_F(AtlasTest, ABatchMixingTintedFadedAndPlainPicturesShowsEachRight) {
    Texture2D* white = solidTexture(Color4B(255, 255, 255, 255), 8, 8);
    const Color4B kBack{0, 0, 255, 255};
    struct Look {
        Color3B tint;
        uint8_t opacity;
        Color4B seen;
    };
    const Look looks[] = {
        {Color3B(255, 255, 255), 255, Color4B(255, 255, 255, 255)},
        {Color3B(255, 255, 255), 128, Color4B(128, 128, 255, 255)},
        {Color3B(255, 0, 0), 255, Color4B(255, 0, 0, 255)},
        {Color3B(0, 255, 0), 128, Color4B(0, 128, 127, 255)},
    };
    // Every subset of the looks, so batches with only the cheaper colourings are covered as well.
    for (int mask = 1; mask < 16; ++mask) {
        Node* root = Node::create();
        Sprite* back = Sprite::createWithTexture(solidTexture(kBack, 64, 64));
        back->setAnchorPoint(Vec2(0, 0));
        root->addChild(back);
        for (int i = 0; i < 4; ++i) {
            if (!(mask & (1 << i))) continue;
            Sprite* s = Sprite::createWithTexture(white);
            s->setPosition(float(8 + i * 16), 32);
            s->setColor(looks[i].tint);
            s->setOpacity(looks[i].opacity);
            root->addChild(s);
        }
        render(root);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(colorNear(pixelAt(8 + i * 16, 32), mask & (1 << i) ? looks[i].seen : kBack, 2))
                << "mask " << mask << " look " << i;
    }
}
