#include "GfxFixture.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/render/Screenshot.h"
#include "engine/nodes/Sprite.h"

#include <GLES2/gl2.h>

#include <utility>

using namespace eng;
using gfxtest::colorNear;

namespace {
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};
using RendererTest = gfxtest::GfxTest;
} // namespace

// Pictures of one texture go out in one draw call. A picture may join an earlier batch of its texture
// only when it overlaps nothing drawn in between, so what is seen never changes.
TEST_F(RendererTest, BatchesByTextureWithoutChangingWhatOverlaps) {
    Texture2D* a = solidTexture(kRed);
    Texture2D* b = solidTexture(kGreen);
    struct Case {
        const char* what;
        std::function<Texture2D*(int)> pick;
        std::function<Vec2(int)> place;
        int drawCalls;
    } cases[] = {
        {"one texture, overlapping", [&](int) { return a; }, [](int i) { return Vec2(float(i % 50), 30); }, 1},
        {"two runs", [&](int i) { return i < 32 ? a : b; }, [](int i) { return Vec2(float(i % 50), 30); }, 2},
        // Every picture covers the one before: the order must be kept, one call each.
        {"alternating on one spot", [&](int i) { return i % 2 ? a : b; }, [](int) { return Vec2(32, 32); }, 64},
        // A grid of separate 4 x 4 cells: the two textures can each go out at once.
        {"alternating side by side", [&](int i) { return i % 2 ? a : b; },
         [](int i) { return Vec2(float(i % 8) * 8 + 4, float(i / 8) * 8 + 4); }, 2},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        for (int i = 0; i < 64; ++i) {
            Sprite* s = Sprite::createWithTexture(c.pick(i));
            s->setPosition(c.place(i));
            root->addChild(s);
        }
        render(root);
        EXPECT_EQ(renderer_->getDrawCallCount(), c.drawCalls) << c.what;
        // The last picture added at each place is the one seen there.
        for (int i = 0; i < 64; ++i) {
            const Vec2 p = c.place(i);
            bool coveredLater = false;
            for (int j = i + 1; j < 64 && !coveredLater; ++j)
                coveredLater = std::abs(c.place(j).x - p.x) < 4 && std::abs(c.place(j).y - p.y) < 4;
            if (coveredLater) continue;
            EXPECT_TRUE(colorNear(pixelAt(int(p.x), int(p.y)), c.pick(i) == a ? kRed : kGreen)) << c.what << " " << i;
        }
    }
}

// A stencil set-up between two pictures of one texture keeps them apart: the second is clipped, the
// first is not.
TEST_F(RendererTest, BatchesNeverReachAcrossAClippingNode) {
    Node* root = Node::create();
    Texture2D* red = solidTexture(kRed);
    Sprite* before = Sprite::createWithTexture(red);
    before->setPosition(10, 10);
    root->addChild(before);
    Sprite* hole = Sprite::createWithTexture(solidTexture(kGreen, 8, 8));
    hole->setPosition(50, 50);
    ClippingNode* clip = ClippingNode::create(hole);
    clip->setInverted(true);
    root->addChild(clip);
    Sprite* inside = Sprite::createWithTexture(red);
    inside->setPosition(50, 50);
    clip->addChild(inside);
    render(root);
    EXPECT_TRUE(colorNear(pixelAt(10, 10), kRed));
    EXPECT_TRUE(colorNear(pixelAt(50, 50), Color4B(0, 0, 0, 255))) << "cut out by the inverted clipper";
}

TEST_F(RendererTest, InvisibleNodesAndTheirChildrenDrawNothing) {
    Node* root = Node::create();
    Sprite* parent = Sprite::createWithTexture(solidTexture(kRed, 64, 64));
    parent->setAnchorPoint(Vec2(0, 0));
    parent->addChild(Sprite::createWithTexture(solidTexture(kGreen)));
    parent->setVisible(false);
    root->addChild(parent);
    render(root);
    EXPECT_EQ(renderer_->getDrawCallCount(), 0);
    EXPECT_TRUE(colorNear(pixelAt(32, 32), Color4B(0, 0, 0, 255)));
}

// The frame is stretched over the window whatever its pixel size (exact fit).
TEST_F(RendererTest, DesignAreaIsStretchedOverTheViewport) {
    Director::getInstance()->setDesignResolutionSize(32, 16, ResolutionPolicy::EXACT_FIT);
    renderer_->beginFrame();
    Sprite* s = Sprite::createWithTexture(solidTexture(kRed, 16, 8));
    s->setAnchorPoint(Vec2(0, 0));
    s->visit(*renderer_, Mat4::IDENTITY, 0);
    renderer_->endFrame();
    Image* frame = captureFramebuffer();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(colorNear(frame->getPixel(31, 33), kRed));
    EXPECT_TRUE(colorNear(frame->getPixel(33, 33), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(frame->getPixel(31, 30), Color4B(0, 0, 0, 255)));
    frame->release();
}

// A frame with bars around it (a full-screen window of another aspect) clears and draws only its own
// pixels; the bars keep what was there, and a screenshot reads the frame alone.
TEST_F(RendererTest, AnOffsetFrameLeavesTheBarsAlone) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Director::getInstance()->setFramePixelSize(24, 32);
    renderer_->setViewportOffset(20, 16);
    renderer_->setClearColor(Color4F(0, 1, 0, 1));
    renderer_->beginFrame();
    Sprite* s = Sprite::createWithTexture(solidTexture(kRed, 32, 32));
    s->setAnchorPoint(Vec2(0, 0));
    s->visit(*renderer_, Mat4::IDENTITY, 0); // the lower-left quarter of the 64 x 64 design area
    renderer_->endFrame();
    Image* frame = captureFramebuffer();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), 24);
    EXPECT_EQ(frame->getHeight(), 32);
    EXPECT_TRUE(colorNear(frame->getPixel(3, 28), kRed));
    EXPECT_TRUE(colorNear(frame->getPixel(20, 3), kGreen)) << "cleared inside the frame";
    frame->release();
    glViewport(0, 0, kWidth, kHeight);
    Image* whole = captureFramebuffer();
    ASSERT_TRUE(whole);
    const Color4B blue(0, 0, 255, 255);
    // Rows from the top: the frame covers columns 20-43 and rows 16-47.
    for (auto [x, y] : {std::pair{5, 30}, {50, 30}, {30, 5}, {30, 60}})
        EXPECT_TRUE(colorNear(whole->getPixel(x, y), blue)) << x << "," << y;
    EXPECT_TRUE(colorNear(whole->getPixel(22, 44), kRed));
    EXPECT_TRUE(colorNear(whole->getPixel(41, 20), kGreen));
    whole->release();
}

TEST_F(RendererTest, ScreenshotWritesTheFrameAsPng) {
    Sprite* s = Sprite::createWithTexture(solidTexture(kGreen, 64, 32));
    s->setAnchorPoint(Vec2(0, 0)); // bottom half
    render(s);
    const std::string path = gfxtest::scratchDir() + "/shot.png";
    ASSERT_TRUE(saveScreenshot(path));
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(path));
    EXPECT_EQ(shot.getWidth(), kWidth);
    EXPECT_EQ(shot.getHeight(), kHeight);
    EXPECT_TRUE(colorNear(shot.getPixel(5, 60), kGreen)) << "row 0 of the file is the top of the screen";
    EXPECT_TRUE(colorNear(shot.getPixel(5, 3), Color4B(0, 0, 0, 255)));
}

TEST(GLContextTest, HeadlessContextHasTheAskedSizeAndRefusesNonsense) {
    auto context = GLContext::createHeadless(40, 30);
    ASSERT_TRUE(context);
    EXPECT_TRUE(context->isHeadless());
    EXPECT_EQ(context->getFramebufferWidth(), 40);
    EXPECT_EQ(context->getFramebufferHeight(), 30);
    GLint stencil = 0, depth = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(stencil, 8);
    EXPECT_GE(depth, 24);
    EXPECT_EQ(GLContext::createHeadless(0, 10), nullptr);
}

// A picture that lands texel for pixel is sampled nearest, which must show exactly its texels; anything
// turned, scaled or off the pixel grid keeps linear filtering.
TEST_F(RendererTest, PicturesLandingTexelForPixelShowExactlyTheirTexels) {
    std::vector<Color4B> px;
    for (int i = 0; i < 20 * 12; ++i) px.push_back(Color4B(uint8_t(i * 37), uint8_t(i * 11 + 5), uint8_t(255 - i * 3), 255));
    Texture2D* smooth = makeTexture(20, 12, px);
    smooth->setAntiAliasTexParameters();
    Texture2D* crisp = makeTexture(20, 12, px);
    struct Case {
        const char* what;
        Texture2D* texture;
        Rect rect; // empty: the whole picture
        Vec2 position;
        float rotation, scale;
        bool flip, nearest;
    } cases[] = {
        {"upright at a pixel corner", smooth, Rect(), Vec2(22, 30), 0, 1, false, true},
        {"mirrored", smooth, Rect(), Vec2(22, 30), 0, 1, true, true},
        {"part of the picture", smooth, Rect(3, 2, 9, 7), Vec2(22.5f, 30.5f), 0, 1, false, true},
        {"half a pixel off", smooth, Rect(), Vec2(22.5f, 30), 0, 1, false, false},
        {"scaled", smooth, Rect(), Vec2(22, 30), 0, 2, false, false},
        {"turned a quarter", smooth, Rect(), Vec2(22, 30), 90, 1, false, false},
        {"turned a little", smooth, Rect(), Vec2(22, 30), 3, 1, false, false},
        {"crisp already", crisp, Rect(), Vec2(22, 30), 0, 1, false, false},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        Sprite* s = c.rect.size.width > 0 ? Sprite::createWithTexture(c.texture, c.rect) : Sprite::createWithTexture(c.texture);
        s->setPosition(c.position);
        s->setRotation(c.rotation);
        s->setScale(c.scale);
        s->setFlippedX(c.flip);
        root->addChild(s);
        render(root);
        EXPECT_EQ(renderer_->getTexelForPixelDrawCount(), c.nearest ? 1 : 0) << c.what;
        if (c.texture == smooth && c.position.x == 22.5f && c.rect.size.width == 0) {
            // Half a pixel off, each pixel still mixes two texels evenly: linear filtering is back.
            const Color4B a = px[size_t(5 * 20 + 1)], b = px[size_t(5 * 20 + 2)];
            EXPECT_TRUE(colorNear(pixelAt(14, 30 + 6 - 1 - 5), Color4B(uint8_t((a.r + b.r + 1) / 2), uint8_t((a.g + b.g + 1) / 2),
                                                                     uint8_t((a.b + b.b + 1) / 2), 255), 2))
                << c.what;
        }
        if (!c.nearest) continue;
        // Every pixel of the sprite shows the texel under it, top row of the picture at the top.
        const Rect r = c.rect.size.width > 0 ? c.rect : Rect(0, 0, 20, 12);
        const int left = int(c.position.x - r.size.width / 2), top = int(c.position.y + r.size.height / 2) - 1;
        for (int y = 0; y < int(r.size.height); ++y)
            for (int x = 0; x < int(r.size.width); ++x) {
                const int tx = int(r.origin.x) + (c.flip ? int(r.size.width) - 1 - x : x), ty = int(r.origin.y) + y;
                ASSERT_TRUE(colorNear(pixelAt(left + x, top - y), px[size_t(ty * 20 + tx)], 0)) << c.what << " " << x << "," << y;
            }
    }
}
