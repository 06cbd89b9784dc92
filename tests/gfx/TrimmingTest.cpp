// Pictures drawn in parts (what shows nothing left out, the opaque middle unblended), one-colour pictures
// drawn flat, fully transparent and off-window pictures skipped: every pixel as when drawn plainly.
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"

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

    // RGBA pixels uploaded as the game uploads a loaded picture; the fixture releases it.
    Texture2D* upload(const std::vector<uint8_t>& px, int w, int h) {
        Image image;
        image.initWithRawData(px.data(), w, h);
        auto* t = new Texture2D();
        EXPECT_TRUE(t->initWithImage(&image));
        textures_.push_back(t);
        return t;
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
        return upload(px, w, h);
    }
    // A picture of one colour, as the dimmer behind a popup.
    Texture2D* oneColour(Color4B colour, int w, int h) {
        std::vector<uint8_t> px;
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), {colour.r, colour.g, colour.b, colour.a});
        return upload(px, w, h);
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
        Texture2D* t = oneColour(k.colour, 300, 90);
        ASSERT_NE(t->getName(), 0u) << "the picture did not upload";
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

TEST_F(TrimmingTest, AnUnblendedPictureHidesWhatLiesBeneathIt) {
    // Backdrop, a window-sized half-transparent veil, a small see-through picture, then an opaque cover
    // (160 x 160 about the centre): what the cover paints over is not drawn, the rest is drawn through
    // scissor rectangles, and no pixel changes.
    struct Case {
        const char* what;
        std::function<void(Sprite*)> set;
        bool coverFirst;        // the cover drawn before the veil and the small picture
        bool clipped;           // the cover inside a clipping node (stencil set-up in between)
        long long least, most;  // blended pixels not drawn
        bool dimmer = false;    // the veil one colour (drawn flat), like the dimmer behind a popup
        bool veilMirrored = false;
    };
    constexpr long long kCover = 160 * 160, kSmall = 48 * 48;
    const std::vector<Case> cases = {
        {"on whole pixels", [](Sprite*) {}, false, false, kCover + kSmall, kCover + kSmall},
        {"between pixels", [](Sprite* s) { s->setPosition(128.3f, 127.6f); }, false, false, 159 * 159 + kSmall,
         kCover + kSmall},
        {"mirrored", [](Sprite* s) { s->setScaleX(-1.f); }, false, false, kCover + kSmall, kCover + kSmall},
        {"filling the window", [](Sprite* s) { s->setScale(1.7f); }, false, false, kSize * kSize + kSmall,
         kSize * kSize + kSmall},
        {"faded", [](Sprite* s) { s->setOpacity(200); }, false, false, 0, 0},
        {"turned", [](Sprite* s) { s->setRotation(20.f); }, false, false, 0, 0},
        {"too small to pay", [](Sprite* s) { s->setScale(0.3f); }, false, false, 0, 0},
        {"drawn first", [](Sprite*) {}, true, false, 0, 0},
        {"clipped by a stencil", [](Sprite*) {}, false, true, 0, 0},
        {"over a dimmer", [](Sprite*) {}, false, false, kCover + kSmall, kCover + kSmall, true},
        {"between pixels over a dimmer", [](Sprite* s) { s->setPosition(128.3f, 127.6f); }, false, false,
         159 * 159 + kSmall, kCover + kSmall, true},
        {"over a dimmer turned over both ways", [](Sprite*) {}, false, false, kCover + kSmall, kCover + kSmall, true,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Node* root = scene(nullptr);
        Sprite* veil = Sprite::createWithTexture(k.dimmer ? oneColour({30, 10, 60, 158}, kSize, kSize)
                                                          : picture(kSize, kSize, [](int, int) { return uint8_t(120); }, 5));
        veil->setAnchorPoint(Vec2(0, 0));
        if (k.veilMirrored) {
            veil->setAnchorPoint(Vec2(0.5f, 0.5f));
            veil->setPosition(128, 128);
            veil->setScale(-1.f, -1.f);
        }
        Sprite* small = Sprite::createWithTexture(picture(48, 48, [](int x, int) { return uint8_t(60 + x); }, 6));
        small->setPosition(100, 150);
        Sprite* cover = Sprite::createWithTexture(picture(160, 160, [](int, int) { return uint8_t(255); }, 7));
        cover->setPosition(128, 128);
        k.set(cover);
        Node* coverNode = cover;
        if (k.clipped) {
            Sprite* shape = Sprite::createWithTexture(picture(60, 60, [](int, int) { return uint8_t(255); }, 8));
            shape->setPosition(128, 128);
            ClippingNode* clip = ClippingNode::create(shape);
            clip->addChild(cover);
            coverNode = clip;
        }
        if (k.coverFirst) root->addChild(coverNode);
        root->addChild(veil);
        root->addChild(small);
        if (!k.coverFirst) root->addChild(coverNode);
        const Frame plain = draw(root, false), trimmed = draw(root, true);
        EXPECT_EQ(differing(plain, trimmed), 0u);
        const long long hidden = plain.blended - trimmed.blended;
        EXPECT_GE(hidden, k.least);
        EXPECT_LE(hidden, k.most);
        // The flat veil is cut into quads of its own batch: the backdrop's four scissored pieces are the
        // only draw calls added (the small picture beneath the cover goes).
        if (k.dimmer) {
            EXPECT_EQ(trimmed.drawCalls, plain.drawCalls + 3 - 1);
        }
        AutoreleasePool::getInstance().clear();
    }
}

TEST_F(TrimmingTest, PicturesLyingOnTheTableIn3DKeepTheirSavingsAndTheirPixels) {
    // The design book's case: perspective with the depth test, nothing behind. A board (drawn in parts)
    // and an opaque cover over its right side lie on the table; a page either lies there too, turned
    // over, or stands over the board's left rim, lifted towards the eye or sunk below the table, where
    // the depth the clear rim writes hides it. A picture drawn after the page shows where the page does
    // not hide it.
    Director::getInstance()->setProjection(Projection::_3D);
    Director::getInstance()->setDepthTest(true);
    struct Case {
        const char* what;
        float turn;      // the page's turn about its upright spine
        bool rimLeftOut; // the board drawn in parts (the page lifted towards the eye passes left of it)
    };
    for (const Case k : {Case{"turned over", -180.f, true}, Case{"lifted towards the eye", -60.f, true},
                         Case{"sunk below the table", 60.f, false}}) {
        SCOPED_TRACE(k.what);
        Node* root = Node::create();
        Sprite* board = Sprite::createWithTexture(this->board(200, 200));
        board->setPosition(150, 128);
        root->addChild(board);
        Sprite* cover = Sprite::createWithTexture(picture(140, 140, [](int, int) { return uint8_t(255); }, 7));
        cover->setPosition(200, 128);
        root->addChild(cover);
        Sprite* page = Sprite::createWithTexture(picture(90, 120, [](int, int) { return uint8_t(255); }, 3));
        page->setAnchorPoint(Vec2(0, 0.5f));
        page->setPosition(30, 128);
        page->setRotation3D(Vec3(0, k.turn, 0));
        root->addChild(page);
        Sprite* after = Sprite::createWithTexture(picture(100, 60, [](int, int) { return uint8_t(255); }, 4));
        after->setPosition(40, 128);
        root->addChild(after);
        const Frame plain = draw(root, false), trimmed = draw(root, true);
        EXPECT_EQ(differing(plain, trimmed), 0u);
        if (k.rimLeftOut) {
            EXPECT_LE(trimmed.blended, 144 * 144) << "only what the board shows";
        } else {
            // Drawn whole, the board keeps the depths its rim writes; the cover, on the table before the
            // page, still hides the board's right side.
            EXPECT_EQ(plain.blended - trimmed.blended, 120 * 140);
        }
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
