// The colour and shade panels of the drawing screen: pages, the current colour, the colour wish.
#include <gtest/gtest.h>

#include <vector>

#include "DrawScreenFixture.h"
#include "app/GameState.h"
#include "drawing/ColourTable.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"

namespace {

// Drives the drawing screen by taps at node positions, waits for the panels to settle and reads
// the result back through the view. The pick helpers lean on each other: PickColour needs the main
// colours in view and leaves the shades in view, PickShade works on those, and ShadesDone must run
// before the next PickColour.
class Panels : public DrawScreenFixture {
protected:
    const ColourShadePanels& P() { return View()->panels(); }

    // The default wait is enough for a page turn. Callers that swap the two panels pass a longer
    // one, since a tap sent too early would aim at a swatch still on the move.
    void TapNode(const eng::Node* node, float settle = 0.6f) {
        TapAt(WindowOf(node));
        Advance(settle);
    }
    // Picks main colour `colour` (turning the page when it is on the second one) and waits for the shades.
    void PickColour(int colour) {
        // Colours 1 to 4 are on page 0 and 5 to 8 on page 1, so the arrow is tapped just when the
        // wanted page is not the one shown. Colour 6 on page 0 gives true != false and taps
        // colourDown; colour 2 there gives false != false and taps no arrow.
        if ((colour > 4) != (P().colourPage() == 1)) TapNode(colour > 4 ? P().colourDown() : P().colourUp());
        TapNode(P().colourSwatch(colour), 1.0f);
    }
    void PickShade(int shade) {
        // Shades split after 5: shade 8 on page 0 turns the page down first, shade 3 stays.
        if ((shade > 5) != (P().shadePage() == 1)) TapNode(shade > 5 ? P().shadeDown() : P().shadeUp());
        TapNode(P().shadeSwatch(shade));
    }
    // Back from the shades to the main colours.
    void ShadesDone() { TapNode(P().shadeDone(), 1.2f); }

    eng::Color3B Marker() { return View()->markerColour()->getColor(); }
};

TEST(ColourTableTest, RowsAreTheMainColoursInTheirOrderWithAlphaOne) {
    // Both arguments count from 1, main colour first and then shade.
    EXPECT_EQ(ColourTableEntry(1, 1), (eng::Color4B{156, 191, 230, 1}));
    EXPECT_EQ(ColourTableEntry(3, 10), (eng::Color4B{255, 138, 0, 1}));
    EXPECT_EQ(ColourTableEntry(6, 4), (eng::Color4B{224, 2, 14, 1}));
    EXPECT_EQ(ColourTableEntry(8, 10), (eng::Color4B{58, 0, 53, 1}));
    for (const auto& row : kColourTable)
        for (const eng::Color4B& c : row) EXPECT_EQ(c.a, 1);
}

TEST_F(Panels, ColouringStartsWithTheFirstShadeOfBlueOnTheMarker) {
    Open(Job{});
    RunToColouring();
    EXPECT_EQ(P().colourPanel()->getPositionX(), 0.0f);
    // One panel rests at x 0 while the other waits at kOut; the swap test expects the same pair
    // the other way round.
    EXPECT_EQ(P().shadePanel()->getPositionX(), ColourShadePanels::kOut);
    EXPECT_EQ(P().CurrentColour(), (eng::Color4B{156, 191, 230, 1}));
    EXPECT_EQ(Marker(), (eng::Color3B{156, 191, 230}));
    EXPECT_EQ(View()->colourToolMarker()->getTag(), TattoDrawView::kActive);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(P().colourSwatch(i)->getPosition(), ColourShadePanels::ColourHome(i));
    EXPECT_EQ(Selected_Section, 1);
}

TEST_F(Panels, PagesTurnOnlyWhereTheArrowsLeadAndDimmedArrowsDoNothing) {
    Open(Job{});
    RunToColouring();
    // A swatch of the other page still exists but has no scale, so all eight are checked, not just
    // the visible four.
    auto shown = [this](int from, int to) {
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(P().colourSwatch(i)->getScale() > 0, i >= from && i <= to) << i;
    };
    // Opacity 150 marks an arrow with no page behind it, 255 one that can be used.
    EXPECT_EQ(P().colourUp()->getOpacity(), 150);
    TapNode(P().colourUp());
    EXPECT_EQ(P().colourPage(), 0);
    shown(1, 4);
    TapNode(P().colourDown());
    EXPECT_EQ(P().colourPage(), 1);
    shown(5, 8);
    EXPECT_EQ(P().colourDown()->getOpacity(), 150);
    EXPECT_EQ(P().colourUp()->getOpacity(), 255);
    TapNode(P().colourDown());
    EXPECT_EQ(P().colourPage(), 1);
    TapNode(P().colourUp());
    EXPECT_EQ(P().colourPage(), 0);
    shown(1, 4);

    PickColour(2);
    TapNode(P().shadeUp());
    EXPECT_EQ(P().shadePage(), 0);
    TapNode(P().shadeDown());
    EXPECT_EQ(P().shadePage(), 1);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(P().shadeSwatch(i)->getScale() > 0, i > 5) << i;
    TapNode(P().shadeDown());
    EXPECT_EQ(P().shadePage(), 1);
}

TEST_F(Panels, AMainColourIsItsFirstShadeAtOnceAndSwapsInItsShades) {
    Open(Job{});
    RunToColouring();
    TapNode(P().colourDown());
    // TapAt is used without a wait, so the next checks see the colour before the panels have had
    // time to swap.
    TapAt(WindowOf(P().colourSwatch(6)));
    EXPECT_EQ(P().CurrentColour(), ColourTableEntry(6, 1));
    EXPECT_EQ(P().mainColour(), 6);
    EXPECT_EQ(P().shade(), 1);
    Advance(1.0f);
    EXPECT_EQ(P().shadePanel()->getPositionX(), 0.0f);
    EXPECT_EQ(P().colourPanel()->getPositionX(), ColourShadePanels::kOut);
    auto* cache = eng::Director::getInstance()->getTextureCache();
    // Compares texture pointers, which relies on the cache handing back the same object for the
    // same file name.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(P().shadeSwatch(i)->getTexture(), cache->addImage("ShadeThumb6_" + std::to_string(i) + ".png")) << i;

    // A fill now paints the first shade of red.
    TapAt(WindowOf(View()->darkLineSticker1()));
    const auto fills = GameEvents("game fill");
    // Stops the test here if nothing was filled, because back() on an empty vector is undefined.
    ASSERT_FALSE(fills.empty());
    EXPECT_NE(fills.back().find("colour=255,150,156 "), std::string::npos) << fills.back();

    PickShade(8);
    EXPECT_EQ(P().CurrentColour(), ColourTableEntry(6, 8));
    EXPECT_EQ(Marker(), (eng::Color3B{99, 2, 6}));
    // Exactly one event is expected: choosing the main colour sets shade 1 but is not reported as
    // a shade pick.
    EXPECT_EQ(GameEvents("game shade"), std::vector<std::string>{"game shade colour=6 shade=8"});

    ShadesDone();
    EXPECT_EQ(P().colourPanel()->getPositionX(), 0.0f);
    EXPECT_EQ(P().shadePanel()->getPositionX(), ColourShadePanels::kOut);
    // Colour 6 was picked on page 1, yet the panel comes back on page 0. PickColour therefore asks
    // for the current page every time.
    EXPECT_EQ(P().colourPage(), 0);
    EXPECT_EQ(P().CurrentColour(), ColourTableEntry(6, 8));  // the choice stays until the next one
}

struct WishCase {
    const char* what;
    // With 1 the wished colours do not matter: picking 7 meets the wish although 1, 2 and 3 are
    // listed. With 2 all three are needed.
    int preference;
    int wished[3];
    std::vector<int> picks;  // main colours whose shade is picked, in order
    bool met;
};

class Wish : public Panels, public ::testing::WithParamInterface<WishCase> {};

// The tests are named by index because gtest allows no spaces or punctuation in these names; the
// readable text is printed on failure instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wish,
    ::testing::Values(WishCase{"no wish: any first shade", 1, {1, 2, 3}, {7}, true},
                      WishCase{"two of three wished colours", 2, {1, 2, 3}, {1, 2}, false},
                      WishCase{"all three, in another order", 2, {4, 6, 8}, {8, 4, 6}, true},
                      WishCase{"one colour twice does not count for another", 2, {4, 6, 8}, {4, 4, 6}, false},
                      WishCase{"the third wished colour picked late", 2, {2, 5, 3}, {2, 7, 5, 1, 3}, true}),
    [](const ::testing::TestParamInfo<WishCase>& info) { return "case" + std::to_string(info.index); });

TEST_P(Wish, TheWishIsMetByShadesOfAllWishedColours) {
    const WishCase& c = GetParam();
    // The wish is held in globals, which are set before Open so that the screen has them from its
    // start.
    ColorPreference = c.preference;
    SelectedColor1 = c.wished[0];
    SelectedColor2 = c.wished[1];
    SelectedColor3 = c.wished[2];
    Open(Job{});
    RunToColouring();
    for (size_t i = 0; i < c.picks.size(); ++i) {
        // The first pick finds the main colours already in view; each later one must leave the
        // shades first.
        if (i > 0) ShadesDone();
        PickColour(c.picks[i]);
        PickShade(3);
    }
    EXPECT_EQ(isExtraCoinGive(), c.met) << c.what;
    // In the last case 2 and 5 count, 7 and 1 do not, and 3 completes the wish, which must be
    // reported once and not per pick.
    EXPECT_EQ(GameEvents("game wish-met").size(), c.met ? 1u : 0u) << c.what;
}

}  // namespace
