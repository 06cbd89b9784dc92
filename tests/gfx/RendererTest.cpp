#include "GfxFixture.h"

#include "engine/Director.h"
#include "engine/Screenshot.h"
#include "engine/Sprite.h"

using namespace eng;
using gfxtest::colorNear;

namespace {
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};
using RendererTest = gfxtest::GfxTest;
} // namespace

// Neighbours in draw order that share a texture and blending go out in one draw call; a different
// texture in between splits the run.
TEST_F(RendererTest, BatchesRunsOfTheSameTexture) {
    Texture2D* a = solidTexture(kRed);
    Texture2D* b = solidTexture(kGreen);
    struct Case {
        const char* what;
        std::function<Texture2D*(int)> pick;
        int drawCalls;
    } cases[] = {
        {"one texture", [&](int) { return a; }, 1},
        {"two runs", [&](int i) { return i < 50 ? a : b; }, 2},
        {"alternating", [&](int i) { return i % 2 ? a : b; }, 100},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        for (int i = 0; i < 100; ++i) {
            Sprite* s = Sprite::createWithTexture(c.pick(i));
            s->setPosition(float(i % 60), float(i / 2));
            root->addChild(s);
        }
        render(root);
        EXPECT_EQ(renderer_->getDrawCallCount(), c.drawCalls) << c.what;
    }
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
