/*
 * Draws a green full-screen child through a clipping node and reads single pixels to see where it
 * shows. The tests share two builders: one makes a stencil with an opaque core and a transparent
 * rim, the other a sprite that covers the whole frame. Cases vary inversion, alpha threshold,
 * nesting and a missing stencil, then check that clipping ends with its node and with its frame.
 */
#include "GfxFixture.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"

using namespace eng;
using gfxtest::colorNear;

namespace {

// Black is also what a pixel reads when nothing was painted on it, so expecting kBlack means the
// green child was cut away there.
const Color4B kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

class ClippingNodeTest : public gfxtest::GfxTest {
protected:
    // 20 x 20 at the centre: an opaque 10 x 10 square in a transparent frame.
    Sprite* holeStencil() {
        std::vector<Color4B> px;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // Texels 5 to 14 are opaque. With the sprite centred on 32 its 20 texels land on
                // pixels 22 to 41, so the opaque square covers 27 to 36 both ways.
                const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
                // The rim is white as well, so alpha alone separates it from the square.
                px.push_back(inside ? Color4B(255, 255, 255, 255) : Color4B(255, 255, 255, 0));
            }
        Sprite* s = Sprite::createWithTexture(makeTexture(20, 20, px));
        s->setPosition(32, 32);
        return s;
    }
    // Anchored at its lower left corner, the 64 x 64 sprite covers the frame exactly; whatever is
    // not its colour was clipped or overdrawn.
    Sprite* fullScreen(const Color4B& c) {
        Sprite* s = Sprite::createWithTexture(solidTexture(c, 64, 64));
        s->setAnchorPoint(Vec2(0, 0));
        return s;
    }
};

} // namespace

TEST_F(ClippingNodeTest, StencilAlphaThresholdAndInversionDecideWhatShows) {
    struct Case {
        const char* what;
        bool inverted;
        float threshold;
        Color4B centre, frame, outside; // at (32,32), (24,24) in the transparent frame, (5,5) far away
    } cases[] = {
        {"normal, alpha tested", false, 0.2f, kGreen, kBlack, kBlack},
        {"inverted, alpha tested", true, 0.2f, kBlack, kGreen, kGreen},
        {"normal, whole quad", false, 1.f, kGreen, kGreen, kBlack},
        {"inverted, whole quad", true, 1.f, kBlack, kBlack, kGreen},
    };
    for (const Case& c : cases) {
        ClippingNode* clip = ClippingNode::create(holeStencil());
        clip->setInverted(c.inverted);
        // At 0.2 the rim's alpha of 0 fails the test and only the inner square counts as stencil.
        // At 1 the whole 20 x 20 quad counts, so (24, 24) follows the centre.
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(fullScreen(kGreen));
        render(clip);
        if (c.inverted && c.threshold < 1.f) saveFrame("clipping-inverted.png");
        EXPECT_TRUE(colorNear(pixelAt(32, 32), c.centre)) << c.what;
        EXPECT_TRUE(colorNear(pixelAt(24, 24), c.frame)) << c.what;
        EXPECT_TRUE(colorNear(pixelAt(5, 5), c.outside)) << c.what;
    }
}

// The shop floor's spotlight: an invisible stencil (opacity 0) still cuts the hole, and a child with a
// higher global z is drawn after the clipping ends, over the hole.
TEST_F(ClippingNodeTest, TransparentStencilStillCutsAndHigherGlobalZEscapesTheClip) {
    Node* root = Node::create();
    Sprite* stencil = holeStencil();
    stencil->setOpacity(0);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.2f);
    clip->addChild(fullScreen(kGreen), 10);
    Sprite* ring = Sprite::createWithTexture(solidTexture(kRed, 4, 4));
    ring->setPosition(32, 32);
    // The 4 x 4 ring covers pixels 30 to 33, wholly inside the hole. Its local z of 100 would
    // still leave it clipped; the global z takes it out of the clipper's drawing.
    ring->setGlobalZOrder(1);
    clip->addChild(ring, 100);
    root->addChild(clip);
    render(root);
    EXPECT_TRUE(colorNear(pixelAt(32, 32), kRed)) << "drawn unclipped";
    // Pixel 36 is past the ring but still in the hole, which ends at 36, so it shows that the
    // stencil cuts despite its opacity of 0.
    EXPECT_TRUE(colorNear(pixelAt(36, 36), kBlack)) << "the hole";
    EXPECT_TRUE(colorNear(pixelAt(5, 60), kGreen));
}

// The outer clipper keeps x below 32 and the inner one removes 27 to 36. So (50, 10) fails only
// the outer, (30, 32) only the inner, and (35, 32) both.
TEST_F(ClippingNodeTest, NestedClippersCombine) {
    Sprite* leftHalf = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 32, 64));
    leftHalf->setAnchorPoint(Vec2(0, 0));
    ClippingNode* outer = ClippingNode::create(leftHalf);
    ClippingNode* inner = ClippingNode::create(holeStencil());
    inner->setInverted(true);
    inner->setAlphaThreshold(0.2f);
    inner->addChild(fullScreen(kGreen));
    outer->addChild(inner);
    render(outer);
    EXPECT_TRUE(colorNear(pixelAt(10, 10), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(50, 10), kBlack)) << "outside the outer stencil";
    EXPECT_TRUE(colorNear(pixelAt(30, 32), kBlack)) << "inside the inner hole";
    EXPECT_TRUE(colorNear(pixelAt(35, 32), kBlack));
}

// With no stencil nothing is marked: the normal clipper then hides everything and the inverted one
// shows everything.
TEST_F(ClippingNodeTest, WithoutAStencilOnlyTheInvertedClipperShowsItsChildren) {
    for (bool inverted : {false, true}) {
        ClippingNode* clip = ClippingNode::create();
        clip->setInverted(inverted);
        clip->addChild(fullScreen(kGreen));
        render(clip);
        EXPECT_TRUE(colorNear(pixelAt(32, 32), inverted ? kGreen : kBlack)) << inverted;
    }
}

TEST_F(ClippingNodeTest, StencilStateDoesNotLeakIntoLaterDrawing) {
    Node* root = Node::create();
    ClippingNode* clip = ClippingNode::create(holeStencil());
    clip->addChild(fullScreen(kGreen));
    root->addChild(clip);
    Sprite* after = fullScreen(kRed);
    after->setOpacity(255);
    root->addChild(after);
    render(root);
    // One point lies outside the earlier stencil and one inside it; both must be red, whichever
    // side a leftover test would reject.
    EXPECT_TRUE(colorNear(pixelAt(5, 5), kRed));
    EXPECT_TRUE(colorNear(pixelAt(32, 32), kRed));
}

// What a stencil let through in one frame is forgotten by the next, where the stencil lies elsewhere.
TEST_F(ClippingNodeTest, AStencilFromAnEarlierFrameLeavesNoTrace) {
    for (const float x : {16.f, 48.f, 16.f}) {
        Node* root = Node::create();
        Sprite* stencil = holeStencil();
        stencil->setPosition(x, 32);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.2f);
        clip->addChild(fullScreen(kGreen));
        root->addChild(clip);
        render(root);
        EXPECT_TRUE(colorNear(pixelAt(int(x), 32), kGreen)) << x;
        // The opaque square covers 11 to 20 at x = 16 and 43 to 52 at x = 48, so the mirrored
        // point is where the previous frame's stencil lay. The third pass checks the way back.
        EXPECT_TRUE(colorNear(pixelAt(int(64 - x), 32), kBlack)) << "stencil left over at " << 64 - x;
    }
}
