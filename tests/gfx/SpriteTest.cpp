/*
 * Checks sprites by what ends up on screen: a test builds small textures, sets up a sprite or a
 * little node tree, renders it and compares single pixels with the expected colour. The fixture
 * supplies the texture makers, the render call and the pixel reader, so render has to run before
 * pixels are read. Pixel rows count upwards from the bottom of a 64 x 64 frame, while texture data
 * is listed from its top row. The last test renders nothing and looks only at the texture and size
 * the sprite reports after a frame swap.
 */
#include "GfxFixture.h"

#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"

using namespace eng;
using gfxtest::colorNear;

namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

using SpriteTest = gfxtest::GfxTest;

// Counts the columns and rows covered by a colour: the sprite's on-screen box.
struct Box {
    // Starts inside out, so the first matching pixel sets all four bounds. If no pixel matches,
    // the width works out hugely negative and the size checks fail.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Scans the whole frame and widens the box round each pixel within 8 of the colour. Stray pixels
// of that colour would widen it too, so the sprite must be the only thing drawn in it.
Box coverage(const SpriteTest& t, std::function<Color4B(int, int)> at, const Color4B& c) {
    (void)t;
    Box b;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (colorNear(at(x, y), c, 8)) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

} // namespace

TEST_F(SpriteTest, AnchorPointDecidesWhichPartSitsOnThePosition) {
    struct Case {
        Vec2 anchor, position;
        // This is the position minus anchor times size: for anchor (0.2, 0.7) at (20, 20) with a
        // 10 x 10 picture, 20 - 2 = 18 and 20 - 7 = 13.
        int minX, minY; // bottom-left pixel expected
    } cases[] = {
        {{0.5f, 0.5f}, {32, 32}, 27, 27}, {{0, 0}, {10, 20}, 10, 20},   {{1, 1}, {30, 30}, 20, 20},
        {{0, 1}, {5, 60}, 5, 50},         {{0.2f, 0.7f}, {20, 20}, 18, 13},
    };
    Texture2D* texture = solidTexture(kRed, 10, 10);
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        render(sprite);
        const Box b = coverage(*this, [&](int x, int y) { return pixelAt(x, y); }, kRed);
        EXPECT_EQ(b.minX, c.minX) << c.anchor.x << "," << c.anchor.y;
        EXPECT_EQ(b.minY, c.minY) << c.anchor.x << "," << c.anchor.y;
        // Both bounds are inclusive, hence the + 1: columns 27 to 36 are 10 pixels.
        EXPECT_EQ(b.maxX - b.minX + 1, 10);
        EXPECT_EQ(b.maxY - b.minY + 1, 10);
    }
}

TEST_F(SpriteTest, TextureRectShowsOnlyThatPartOfThePicture) {
    // Left half red, right half green; rect (2, 0, 2, 4) picks the green half.
    std::vector<Color4B> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px.push_back(x < 2 ? kRed : kGreen);
    Texture2D* texture = makeTexture(4, 4, px);
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(2, 0, 2, 4));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(2, 4));
    sprite->setScale(8);
    sprite->setPosition(32, 32);
    render(sprite);
    // Scaled by 8, the 2 x 4 part covers columns 24 to 39. Columns 26 and 37 lie near its two
    // edges, so red leaking in from the left half would show at 26.
    EXPECT_TRUE(colorNear(pixelAt(26, 32), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(37, 32), kGreen));
}

// Local z orders siblings; global z overrides the tree; equal z keeps the order children were added.
TEST_F(SpriteTest, DrawOrderFollowsGlobalThenLocalZThenTreeOrder) {
    struct Case {
        const char* what;
        int redLocal, greenLocal;
        float redGlobal, greenGlobal;
        Color4B onTop;
    } cases[] = {
        {"added later draws on top", 0, 0, 0, 0, kGreen},
        {"higher local z draws on top", 1, 0, 0, 0, kRed},
        {"negative local z draws below", 0, -1, 0, 0, kRed},
        {"global z beats local z", 5, 0, 0, 1, kGreen},
        {"negative global z goes under everything", 0, 0, 0, -1, kRed},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        // Global z is set on the sprites themselves, but green's local z goes to this holder,
        // because the holder is red's sibling and green is not.
        Node* holder = Node::create(); // green sits deeper in the tree than red
        Sprite* red = Sprite::createWithTexture(solidTexture(kRed, 20, 20));
        Sprite* green = Sprite::createWithTexture(solidTexture(kGreen, 20, 20));
        red->setPosition(32, 32);
        green->setPosition(32, 32);
        red->setGlobalZOrder(c.redGlobal);
        green->setGlobalZOrder(c.greenGlobal);
        root->addChild(red, c.redLocal);
        root->addChild(holder, c.greenLocal);
        holder->addChild(green);
        render(root);
        // Both squares are centred here, so this pixel shows whichever was drawn last.
        EXPECT_TRUE(colorNear(pixelAt(32, 32), c.onTop)) << c.what;
    }
}

TEST_F(SpriteTest, OpacityAndColourTintTheTexture) {
    Node* root = Node::create();
    Sprite* back = Sprite::createWithTexture(solidTexture(kBlue, 64, 64));
    back->setAnchorPoint(Vec2(0, 0));
    // White texels multiplied by a tint give the tint itself, so the expected colours follow from
    // the tint and opacity alone.
    Sprite* half = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 20, 20));
    half->setPosition(16, 32);
    half->setColor(Color3B(255, 0, 0));
    half->setOpacity(128);
    Sprite* tinted = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 20, 20));
    tinted->setPosition(48, 32);
    tinted->setColor(Color3B(0, 255, 0));
    root->addChild(back);
    root->addChild(half);
    root->addChild(tinted);
    render(root);
    // Opacity 128 is about half: red gives 255 * 128 / 255 = 128 and the blue behind keeps 255 *
    // 127 / 255 = 127. The tolerance of 3 absorbs rounding.
    EXPECT_TRUE(colorNear(pixelAt(16, 32), Color4B(128, 0, 127, 255), 3));
    EXPECT_TRUE(colorNear(pixelAt(48, 32), kGreen));
}

TEST_F(SpriteTest, FlipsMirrorThePictureInPlace) {
    // Top-left red, top-right green, bottom-left blue, bottom-right black.
    const std::vector<Color4B> px = {kRed, kGreen, kBlue, kBlack};
    struct Case {
        bool flipX, flipY;
        // Two opposite corners are enough, since each flip combination puts a different pair of
        // colours there.
        Color4B topLeft, bottomRight;
    } cases[] = {
        {false, false, kRed, kBlack},
        {true, false, kGreen, kBlue},
        {false, true, kBlue, kGreen},
        {true, true, kBlack, kRed},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(makeTexture(2, 2, px));
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setScale(32);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        render(sprite);
        // At scale 32 each texel fills a 32 x 32 quadrant. (16, 48) is the middle of the top-left
        // one and (48, 16) of the bottom-right one, well away from the seams.
        EXPECT_TRUE(colorNear(pixelAt(16, 48), c.topLeft)) << c.flipX << c.flipY;
        EXPECT_TRUE(colorNear(pixelAt(48, 16), c.bottomRight)) << c.flipX << c.flipY;
        EXPECT_EQ(sprite->getBoundingBox().origin, Vec2(0, 0)) << "a flip does not move the sprite";
    }
}

// Frame animations hand the sprite sprite frames or whole textures through the frame-target interface.
TEST_F(SpriteTest, DisplayFrameSwapsTextureAndRect) {
    Texture2D* red = solidTexture(kRed, 8, 8);
    Texture2D* green = solidTexture(kGreen, 6, 4);
    Sprite* sprite = Sprite::createWithTexture(red);
    FrameTarget* target = sprite;
    // Taken before the first swap, so that it still describes the red texture and its full 8 x 8
    // rectangle when it is put back below.
    Ref* original = target->getDisplayFrame();
    ASSERT_TRUE(original);

    // The rectangle is narrower than the 6 x 4 texture, which shows that the content size comes
    // from the frame and not from the texture.
    target->setDisplayFrame(SpriteFrame::createWithTexture(green, Rect(0, 0, 3, 4)));
    EXPECT_EQ(sprite->getTexture(), green);
    EXPECT_EQ(sprite->getContentSize(), Size(3, 4));
    target->setDisplayFrame(original);
    EXPECT_EQ(sprite->getTexture(), red);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    // A bare texture brings no rectangle, so the sprite must take the full 6 x 4 size rather than
    // keep the 8 x 8 of the frame before.
    target->setDisplayFrame(green);
    EXPECT_EQ(sprite->getContentSize(), Size(6, 4));
}
