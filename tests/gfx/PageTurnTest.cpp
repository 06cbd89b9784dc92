#include "GfxFixture.h"

#include "engine/scene/Director.h"
#include "engine/nodes/Sprite.h"

using namespace eng;
using gfxtest::colorNear;

namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

// A book page seen from above: 24 x 32, red at the spine (left half), green at the free edge, hinged
// at the centre of the screen like the design book's pages.
class PageTurnTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        Director::getInstance()->setProjection(Projection::_3D);
    }
    Sprite* page(float yRotation) {
        std::vector<Color4B> px;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 24; ++x) px.push_back(x < 12 ? kRed : kGreen);
        Sprite* s = Sprite::createWithTexture(makeTexture(24, 32, px));
        s->setAnchorPoint(Vec2(0, 0.5f));
        s->setPosition(32, 32);
        s->setRotation3D(Vec3(0, yRotation, 0));
        return s;
    }
    int columnHeight(int x) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            if (!colorNear(pixelAt(x, y), kBlack, 10)) ++n;
        return n;
    }
    int litPixels() const {
        int n = 0;
        for (int x = 0; x < kWidth; ++x) n += columnHeight(x);
        return n;
    }
};

} // namespace

TEST_F(PageTurnTest, FlatPageInPerspectiveLooksExactlyAsIn2D) {
    render(page(0));
    EXPECT_TRUE(colorNear(pixelAt(35, 32), kRed));
    EXPECT_TRUE(colorNear(pixelAt(52, 32), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(29, 32), kBlack));
    EXPECT_EQ(columnHeight(40), 32);
}

TEST_F(PageTurnTest, PageTurnedToMinus180LiesMirroredOnTheLeft) {
    render(page(-180));
    saveFrame("page-minus-180.png");
    EXPECT_TRUE(colorNear(pixelAt(28, 32), kRed)) << "the spine stays at the centre";
    EXPECT_TRUE(colorNear(pixelAt(11, 32), kGreen)) << "the free edge is now on the left";
    EXPECT_TRUE(colorNear(pixelAt(40, 32), kBlack)) << "nothing is left on the right";
    EXPECT_EQ(columnHeight(20), 32);
}

TEST_F(PageTurnTest, PageAtMinus90IsSeenEdgeOn) {
    render(page(-90));
    saveFrame("page-minus-90.png");
    // Hinged straight below the eye, the page is a line at most a pixel or two wide.
    EXPECT_LE(litPixels(), 2 * 32 * 2);
    render(page(0));
    EXPECT_EQ(litPixels(), 24 * 32);
}

// Halfway the free edge is nearer to or further from the eye than the spine, so it looks taller or
// shorter: an orthographic projection would keep both at 32 pixels.
TEST_F(PageTurnTest, HalfTurnedPageIsForeshortenedInPerspective) {
    render(page(-60));
    saveFrame("page-minus-60.png");
    const int spine = columnHeight(32);
    int edgeX = 63;
    while (edgeX > 32 && columnHeight(edgeX) == 0) --edgeX;
    const int edge = columnHeight(edgeX);
    EXPECT_NEAR(spine, 32, 1);
    EXPECT_GT(std::abs(edge - spine), 6) << "edge " << edge << " spine " << spine;
}

// With the depth test on, a page lifted towards the eye hides flat pictures drawn after it where it is in
// front of them; pictures lying on the page itself, and flat pictures on each other, keep painter's order.
TEST_F(PageTurnTest, DepthTestLetsARaisedPageHideWhatIsDrawnAfterIt) {
    const Color4B kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
    const auto count = [this](const Color4B& c) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += colorNear(pixelAt(x, y), c, 10) ? 1 : 0;
        return n;
    };
    for (bool depth : {false, true}) {
        renderer_->setDepthTest(depth);
        Node* root = Node::create();
        Sprite* lifted = page(-60);
        Sprite* sticker = Sprite::createWithTexture(solidTexture(kYellow, 6, 6));
        sticker->setPosition(18, 16); // on the green half of the page
        lifted->addChild(sticker);
        root->addChild(lifted);
        Sprite* under = Sprite::createWithTexture(solidTexture(kBlue, 30, 64));
        under->setAnchorPoint(Vec2(0, 0));
        under->setPosition(34, 0);
        root->addChild(under); // added later: on top unless depth says otherwise
        Sprite* flatTop = Sprite::createWithTexture(solidTexture(kRed, 8, 8));
        flatTop->setPosition(56, 6);
        root->addChild(flatTop);
        render(root);
        if (depth) saveFrame("page-depth.png");
        EXPECT_TRUE(colorNear(pixelAt(56, 6), kRed)) << "flat on flat keeps painter's order, depth " << depth;
        EXPECT_TRUE(colorNear(pixelAt(40, 60), kBlue)) << "above the page, depth " << depth;
        if (depth) {
            EXPECT_TRUE(colorNear(pixelAt(40, 32), kGreen)) << "the lifted page is in front";
            EXPECT_GT(count(kYellow), 12) << "the sticker on the page is not lost in the page's depth";
        } else {
            EXPECT_TRUE(colorNear(pixelAt(40, 32), kBlue)) << "painter's order: drawn later is on top";
        }
    }
    renderer_->setDepthTest(false);
}

// Scenes switch the depth test on the director, which outlives any one renderer: a renderer made later,
// with its own switch off, follows it in the 3D projection, and a 2D frame never tests depth.
TEST_F(PageTurnTest, TheDirectorsDepthSwitchReachesEveryRenderer) {
    const Color4B kBlue{0, 0, 255, 255};
    struct Case {
        bool directorDepth;
        Projection projection;
        bool pageInFront;
    };
    for (const Case& c : {Case{true, Projection::_3D, true}, Case{false, Projection::_3D, false},
                          Case{true, Projection::_2D, false}}) {
        Director::getInstance()->setProjection(c.projection);
        Director::getInstance()->setDepthTest(c.directorDepth);
        renderer_ = std::make_unique<Renderer>();
        Node* root = Node::create();
        root->addChild(page(-60));
        Sprite* under = Sprite::createWithTexture(solidTexture(kBlue, 30, 64));
        under->setAnchorPoint(Vec2(0, 0));
        under->setPosition(34, 0);
        root->addChild(under);
        render(root);
        const Color4B expected = c.pageInFront ? kGreen : kBlue;
        EXPECT_TRUE(colorNear(pixelAt(40, 32), expected))
            << "director depth " << c.directorDepth << ", 3D " << (c.projection == Projection::_3D);
    }
    Director::getInstance()->setDepthTest(false);
}
