// Pictures drawn in parts (what shows nothing left out, the opaque middle unblended), one-colour pictures
// drawn flat, fully transparent and off-window pictures skipped: every pixel as when drawn plainly.
#include "engine/Director.h"
#include "engine/GLContext.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureAtlas.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr int kSize = 256;

class TrimmingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context_ = GLContext::createHeadless(kSize, kSize); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(context_) << "no headless EGL context";
        ASSERT_TRUE(context_->makeCurrent());
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::EXACT_FIT);
        director->setFramePixelSize(kSize, kSize);
        director->setProjection(Projection::_2D);
    }
    void TearDown() override {
        for (Texture2D* t : textures_) t->release();
        TextureCache::destroyInstance();
        Director::destroyInstance();
        AutoreleasePool::getInstance().clear();
    }

    // A picture from an image, as the game loads one. alphaAt gives each texel's alpha; colours are noise,
    // so any texel read from the wrong place shows.
    Texture2D* picture(int w, int h, const std::function<uint8_t(int, int)>& alphaAt, uint32_t seed = 1) {
        std::mt19937 random(seed);
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = uint8_t(random());
                p[1] = uint8_t(random());
                p[2] = uint8_t(random());
                p[3] = alphaAt(x, y);
            }
        Image image;
        image.initWithRawData(px.data(), w, h);
        auto* t = new Texture2D();
        EXPECT_TRUE(t->initWithImage(&image));
        textures_.push_back(t);
        return t;
    }
    // A popup board: a clear rim, opaque from a hard edge on the measuring cells' lines (where a sample
    // reaching across shows), soft round the opaque middle.
    Texture2D* board(int w, int h) {
        return picture(w, h, [w, h](int x, int y) {
            const int edge = std::min(std::min(x, y), std::min(w - x, h - y));
            return uint8_t(edge <= 32 ? 0 : edge < 40 ? 255 : edge < 45 ? 150 + (edge - 40) * 20 : 255);
        });
    }
    // An opaque noisy backdrop, so that blending shows in every pixel.
    Node* scene(Sprite* onTop) {
        Node* root = Node::create();
        Sprite* back = Sprite::createWithTexture(picture(kSize, kSize, [](int, int) { return uint8_t(255); }, 9));
        back->setAnchorPoint(Vec2(0, 0));
        root->addChild(back);
        if (onTop) root->addChild(onTop);
        return root;
    }
    struct Frame {
        std::vector<uint8_t> pixels;
        long long blended, drawn;
        int drawCalls;
    };
    static Frame draw(Node* root, bool trimming) {
        Renderer renderer;
        renderer.setTrimming(trimming);
        renderer.beginFrame();
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer.endFrame();
        Image* shot = captureFramebuffer();
        Frame f{std::vector<uint8_t>(shot->getData(), shot->getData() + shot->getDataLen()),
                renderer.getBlendedPixelCount(), renderer.getDrawnPixelCount(), renderer.getDrawCallCount()};
        shot->release();
        return f;
    }
    static size_t differing(const Frame& a, const Frame& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.pixels.size(); i += 4) n += !std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]);
        return n;
    }

    static std::unique_ptr<GLContext> context_;
    std::vector<Texture2D*> textures_;
};

std::unique_ptr<GLContext> TrimmingTest::context_;

TEST_F(TrimmingTest, BoardInPartsDrawsTheSamePixelsWithLessBlending) {
    struct Case {
        const char* what;
        std::function<void(Sprite*)> set;
        enum { WHOLE, TRIMMED, SPLIT } parts; // trimmed to what shows; also split around the opaque middle
    };
    const std::vector<Case> cases = {
        {"at 1:1 on whole pixels", [](Sprite* s) { s->setPosition(128, 128); }, Case::SPLIT},
        {"between pixels", [](Sprite* s) { s->setPosition(127.3f, 128.6f); }, Case::SPLIT},
        {"scaled unevenly", [](Sprite* s) { s->setScale(1.13f, 0.8f); s->setPosition(120.2f, 131.7f); }, Case::SPLIT},
        {"a part, flipped both ways",
         [](Sprite* s) {
             s->setTextureRect(Rect(7, 25, 190, 170));
             s->setFlippedX(true);
             s->setFlippedY(true);
             s->setScale(0.93f);
         },
         Case::SPLIT},
        {"a part of the picture", [](Sprite* s) { s->setTextureRect(Rect(7, 25, 190, 170)); s->setScale(1.1f); }, Case::SPLIT},
        {"tinted", [](Sprite* s) { s->setColor(Color3B(200, 90, 40)); }, Case::SPLIT},
        {"half transparent", [](Sprite* s) { s->setOpacity(140); }, Case::TRIMMED},
        {"added", [](Sprite* s) { s->setBlendFunc(BlendFunc::ADDITIVE); }, Case::TRIMMED},
        {"turned", [](Sprite* s) { s->setRotation(17.f); }, Case::WHOLE},
        {"premultiplied", [](Sprite* s) { s->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED); }, Case::WHOLE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Sprite* s = Sprite::createWithTexture(board(250, 240));
        s->setPosition(128, 128);
        k.set(s);
        Node* root = scene(s);
        const Frame plain = draw(root, false), trimmed = draw(root, true);
        EXPECT_EQ(differing(plain, trimmed), 0u);
        if (k.parts == Case::WHOLE) {
            EXPECT_EQ(trimmed.blended, plain.blended);
            EXPECT_EQ(trimmed.drawCalls, plain.drawCalls);
        } else {
            EXPECT_LT(trimmed.drawn, plain.drawn);
            EXPECT_LT(trimmed.blended, plain.blended);
            EXPECT_EQ(trimmed.drawCalls > plain.drawCalls, k.parts == Case::SPLIT);
        }
        AutoreleasePool::getInstance().clear();
    }
}

TEST_F(TrimmingTest, SmallOrMostlyOpaqueSeeThroughPicturesStayWhole) {
    // A soft dot smaller than what a part costs, and a picture with one see-through corner texel.
    Sprite* dot = Sprite::createWithTexture(picture(40, 40, [](int x, int y) { return uint8_t((x + y) * 3); }));
    Sprite* corner = Sprite::createWithTexture(picture(100, 100, [](int x, int y) { return uint8_t(x + y ? 255 : 0); }));
    for (Sprite* s : {dot, corner}) {
        s->setPosition(100, 100);
        Node* root = scene(s);
        const Frame plain = draw(root, false), trimmed = draw(root, true);
        EXPECT_EQ(differing(plain, trimmed), 0u);
        EXPECT_EQ(trimmed.drawCalls, plain.drawCalls);
    }
}

TEST_F(TrimmingTest, OneColourPicturesDrawFlatWithTheSamePixels) {
    struct Case {
        Color4B colour;
        Color3B tint;
        uint8_t opacity;
    };
    for (const Case k : {Case{{10, 200, 30, 158}, {255, 255, 255}, 255}, Case{{240, 7, 99, 255}, {255, 255, 255}, 255},
                         Case{{10, 200, 30, 158}, {90, 255, 20}, 255}, Case{{10, 200, 30, 158}, {255, 255, 255}, 77}}) {
        SCOPED_TRACE(int(k.colour.a) * 1000 + k.opacity);
        std::vector<uint8_t> px;
        for (int i = 0; i < 300 * 90; ++i) px.insert(px.end(), {k.colour.r, k.colour.g, k.colour.b, k.colour.a});
        Image image;
        image.initWithRawData(px.data(), 300, 90);
        auto* t = new Texture2D();
        ASSERT_TRUE(t->initWithImage(&image));
        textures_.push_back(t);
        EXPECT_TRUE(t->isOneColour());
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(127.4f, 100.2f);
        s->setScale(1.3f, 2.1f);
        s->setColor(k.tint);
        s->setOpacity(k.opacity);
        Node* root = scene(s);
        EXPECT_EQ(differing(draw(root, false), draw(root, true)), 0u);
    }
}

TEST_F(TrimmingTest, NothingIsDrawnForTransparentOrOffWindowPictures) {
    struct Case {
        const char* what;
        Vec2 at;
        uint8_t opacity;
    };
    for (const Case k : {Case{"transparent", {128, 128}, 0}, Case{"left of the window", {-130, 128}, 255},
                         Case{"above the window", {100, 400}, 255}}) {
        SCOPED_TRACE(k.what);
        Sprite* s = Sprite::createWithTexture(board(220, 210));
        s->setPosition(k.at);
        s->setOpacity(k.opacity);
        Node* root = scene(s);
        const Frame plain = draw(root, false), trimmed = draw(root, true);
        EXPECT_EQ(differing(plain, trimmed), 0u);
        EXPECT_EQ(trimmed.drawn, kSize * kSize) << "only the backdrop";
        EXPECT_EQ(trimmed.blended, 0);
    }
}

} // namespace

namespace {

TEST_F(TrimmingTest, AWindowFillingOpaquePictureHidesWhatWasDrawnBeforeIt) {
    struct Case {
        const char* what;
        float scaleY;  // of the covering picture
        uint8_t opacity;
        bool hides;
    };
    for (const Case k : {Case{"covering", 1.2f, 255, true}, Case{"short of the top", 0.9f, 255, false},
                         Case{"faded", 1.2f, 200, false}}) {
        SCOPED_TRACE(k.what);
        Sprite* board = Sprite::createWithTexture(this->board(250, 240));
        board->setPosition(128, 128);
        Node* root = scene(board);
        Sprite* cover = Sprite::createWithTexture(picture(kSize, kSize, [](int, int) { return uint8_t(255); }, 4));
        cover->setAnchorPoint(Vec2(0.5f, 0.5f));
        cover->setPosition(128, 128);
        cover->setScaleY(k.scaleY);
        cover->setOpacity(k.opacity);
        root->addChild(cover);
        Sprite* after = Sprite::createWithTexture(this->board(250, 240));
        after->setPosition(140, 120);
        root->addChild(after);
        const Frame plain = draw(root, false), trimmed = draw(root, true);
        EXPECT_EQ(differing(plain, trimmed), 0u);
        const long long hidden = plain.drawn - trimmed.drawn;
        // What the backdrop and the first board would cost, beyond what the two boards trimmed save.
        EXPECT_EQ(hidden > kSize * kSize, k.hides);
        AutoreleasePool::getInstance().clear();
    }
}

} // namespace

namespace {

TEST_F(TrimmingTest, ARingsClearMiddleIsLeftOut) {
    // A ring with a hard inner edge on the measuring cells' lines and a soft outer one.
    Texture2D* ring = picture(240, 240, [](int x, int y) {
        const int dx = std::abs(x - 120), dy = std::abs(y - 120), d = std::max(dx, dy);
        return uint8_t(d < 80 ? 0 : d < 100 ? 255 : d < 112 ? 255 - (d - 100) * 20 : 0);
    });
    for (const uint8_t opacity : {uint8_t(255), uint8_t(140)}) {
        SCOPED_TRACE(int(opacity));
        Sprite* s = Sprite::createWithTexture(ring);
        s->setPosition(127.3f, 129.6f);
        s->setScale(1.07f, 0.94f);
        s->setOpacity(opacity);
        Node* root = scene(s);
        const Frame plain = draw(root, false), trimmed = draw(root, true);
        EXPECT_EQ(differing(plain, trimmed), 0u);
        EXPECT_LT(trimmed.drawn + 128 * 128, plain.drawn) << "the middle is not drawn";
        AutoreleasePool::getInstance().clear();
    }
}

} // namespace
