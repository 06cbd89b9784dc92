/*
 * Tests text in two ways: by rasterizing it straight to an image and measuring the box of its
 * inked pixels, and by drawing label nodes and counting coloured pixels in the frame. The measured
 * tests compare boxes with each other or with wide margins, since exact glyph shapes depend on the
 * font. The last test writes a tiny bitmap font of its own and can therefore compare every pixel.
 */
#include "GfxFixture.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

#include <fstream>

using namespace eng;
using gfxtest::colorNear;

namespace {

const Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

std::string font() { return TextRasterizer::resolveSystemFont("DejaVu Sans"); }

// Bounding box of the pixels with any alpha, in image rows from the top.
struct Ink {
    // The minimums start above and the maximums below any real pixel, so the first inked pixel
    // sets all four. Without ink they stay so and height() is hugely negative (-1 - 2^30 + 1).
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int height() const { return maxY - minY + 1; }
};

// Only alpha above 64 counts as ink, so the faint rim of smoothed glyphs does not widen the box.
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixel(x, y).a > 64) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// Rasterizes, measures and releases the image. If rendering fails, the test is marked failed and
// an empty box comes back, so the caller goes on without a null image.
Ink inkFor(const std::string& text, const TextStyle& style, const TextBox& box, float* used = nullptr) {
    Image* image = TextRasterizer::render(text, style, box, used);
    EXPECT_TRUE(image);
    if (!image) return {};
    const Ink ink = inkOf(*image);
    image->release();
    return ink;
}

class LabelTest : public gfxtest::GfxTest {
protected:
    // The base set-up comes first, as it makes the context current. An empty font path stops the
    // test before its body runs.
    void SetUp() override {
        GfxTest::SetUp();
        ASSERT_FALSE(font().empty()) << "fonts-dejavu-core is missing";
        style.fontPath = font();
        style.fontSize = 14;
    }
    // GoogleTest builds a new fixture for each test, so a test may change this style without
    // affecting the next.
    TextStyle style;
};

} // namespace

// The outline colour appears around the glyphs (within the outline width of text pixels), never far off.
TEST_F(LabelTest, OutlineSurroundsTheGlyphsInItsColour) {
    Node* root = Node::create();
    Sprite* back = Sprite::createWithTexture(solidTexture(kWhite, 64, 64));
    back->setAnchorPoint(Vec2(0, 0));
    root->addChild(back);
    Label* label = Label::createWithTTF("HI", font(), 28);
    ASSERT_TRUE(label);
    label->setTextColor(kBlack);
    label->enableOutline(kRed, 2);
    label->setPosition(32, 32);
    root->addChild(label);
    render(root);
    saveFrame("label-outline.png");

    int text = 0, outline = 0, stray = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color4B c = pixelAt(x, y);
            if (colorNear(c, kBlack, 30)) ++text;
            // Only pixels close to the outline colour go on to the search for nearby text.
            if (!colorNear(c, kRed, 60)) continue;
            ++outline;
            bool nearText = false;
            // Looks through the 7 x 7 block around the red pixel: the outline is 2 wide, and 3
            // leaves a pixel for smoothing. The looser tolerance of 80 accepts glyph edges too.
            // Points outside the frame read as transparent, and their alpha of 0 keeps them from
            // passing as black.
            for (int dy = -3; dy <= 3 && !nearText; ++dy)
                for (int dx = -3; dx <= 3 && !nearText; ++dx)
                    nearText = colorNear(pixelAt(x + dx, y + dy), kBlack, 80);
            if (!nearText) ++stray;
        }
    EXPECT_GT(text, 40);
    EXPECT_GT(outline, 30);
    EXPECT_EQ(stray, 0);

    // The same label is drawn again, so this also shows that removing the outline renews a picture
    // already made.
    label->disableOutline();
    render(root);
    int redAfter = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) redAfter += colorNear(pixelAt(x, y), kRed, 60) ? 1 : 0;
    EXPECT_EQ(redAfter, 0);
}

TEST_F(LabelTest, TextColourAndNodeColourBothApply) {
    Label* label = Label::createWithSystemFont("M", "DejaVu Sans", 40);
    ASSERT_TRUE(label);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setColor(Color3B(255, 0, 255)); // the node tint multiplies: yellow x magenta = red
    label->setPosition(32, 32);
    render(label);
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) red += colorNear(pixelAt(x, y), kRed, 10) ? 1 : 0;
    // Smoothed edge pixels are darker than the tolerance of 10 allows, so the count comes from the
    // solid strokes of the letter.
    EXPECT_GT(red, 50);
}

TEST_F(LabelTest, WrapsInsideTheBoxAndSpacesLines) {
    TextBox box;
    box.width = 60;
    const Ink one = inkFor("aaa", style, box);
    const Ink wrapped = inkFor("aaa aaa aaa aaa", style, box);
    EXPECT_GT(wrapped.height(), 2 * one.height()) << "four words do not fit on one 60 px line";
    EXPECT_LT(wrapped.maxX, 60);

    // A default box sets no width here, so the lines break only at the newline.
    const Ink two = inkFor("aaa\naaa", style, TextBox());
    style.lineSpacing = 10;
    const Ink spaced = inkFor("aaa\naaa", style, TextBox());
    // Two lines have one gap between them, so a spacing of 10 makes the ink exactly 10 taller, not
    // 20.
    EXPECT_EQ(spaced.height() - two.height(), 10);
}

TEST_F(LabelTest, AlignsInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        int expectLeft;  // -1 near the left edge, 0 centred, 1 near the right
        int expectTop;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, -1, -1},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0, 0},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1, 1},
    };
    for (const Case& c : cases) {
        TextBox box;
        box.width = 100;
        box.height = 60;
        box.hAlign = c.h;
        box.vAlign = c.v;
        const Ink ink = inkFor("xx", style, box);
        const int midX = (ink.minX + ink.maxX) / 2, midY = (ink.minY + ink.maxY) / 2;
        // The wanted middles mirror each other: 8 and 100 - 8 = 92 across, 9 and 60 - 9 = 51 down.
        // With a tolerance of 6 the ranges 2 to 14, 44 to 56 and 86 to 98 never meet, so a wrong
        // alignment cannot pass for another.
        const int wantX = c.expectLeft < 0 ? 8 : c.expectLeft == 0 ? 50 : 92;
        const int wantY = c.expectTop < 0 ? 9 : c.expectTop == 0 ? 30 : 51;
        EXPECT_NEAR(midX, wantX, 6) << int(c.h);
        EXPECT_NEAR(midY, wantY, 6) << int(c.v);
    }
}

// A space paints nothing but moves the next letter on by its width, also between words of a line.
TEST_F(LabelTest, SpacesMoveTheNextLetterOnByTheirWidth) {
    const Ink together = inkFor("xx", style, TextBox{});
    const Ink apart = inkFor("x   x", style, TextBox{});
    // Three spaces of DejaVu Sans at 14 px are some 13 px wide.
    EXPECT_GT(apart.maxX - apart.minX, together.maxX - together.minX + 10);
    // Equal height shows that the spaces did not push the second letter onto another line.
    EXPECT_EQ(apart.height(), together.height());
}

TEST_F(LabelTest, ShrinkToFitReducesTheSizeUntilTheTextFits) {
    Label* label = Label::createWithTTF("Adjust the size of the tattoo and tap the done button", font(), 100,
                                        Size(200, 40), TextHAlignment::CENTER, TextVAlignment::CENTER);
    ASSERT_TRUE(label);
    // Until shrinking is asked for, the text keeps its size of 100 although it is far too large
    // for the 200 x 40 box.
    EXPECT_EQ(label->getRenderedFontSize(), 100);
    label->setOverflow(Label::Overflow::SHRINK);
    // The new size is read without drawing a frame, so it has to be up to date as soon as the
    // overflow mode is set or the size is asked for.
    EXPECT_LT(label->getRenderedFontSize(), 20);
    EXPECT_GT(label->getRenderedFontSize(), 5);
    // Shrinking changes the font size only; the label still reports the box it was given.
    EXPECT_EQ(label->getContentSize(), Size(200, 40));

    // The same text, size and box go straight to the rasterizer, to check that the ink itself
    // stays inside the 40 rows.
    TextBox box;
    box.width = 200;
    box.height = 40;
    box.shrinkToFit = true;
    style.fontSize = 100;
    const Ink ink = inkFor("Adjust the size of the tattoo and tap the done button", style, box);
    EXPECT_GE(ink.minY, 0);
    EXPECT_LT(ink.maxY, 40);
}

// The dialogue label types its line out a character per frame: one texture, refilled in place.
TEST_F(LabelTest, ChangingTextEveryFrameReusesOneTexture) {
    Label* label = Label::createWithSystemFont("", "DejaVu Sans", 16);
    ASSERT_TRUE(label);
    label->setPosition(32, 32);
    const std::string line = "Excuse me.";
    // GL never names a texture 0, so 0 can stand for "none seen yet".
    GLuint name = 0;
    float lastWidth = 0;
    for (size_t n = 1; n <= line.size(); ++n) {
        label->setString(line.substr(0, n));
        render(label);
        ASSERT_TRUE(label->getTexture());
        if (name == 0) name = label->getTexture()->getName();
        // Each longer prefix, from "E" to the full line, must refill the texture first seen; a new
        // name would mean that it was replaced.
        EXPECT_EQ(label->getTexture()->getName(), name);
        EXPECT_GE(label->getContentSize().width, lastWidth);
        lastWidth = label->getContentSize().width;
    }
}

TEST_F(LabelTest, FontsResolveOrFailCleanly) {
    // A missing font file gives no label at all, unlike an unknown system family, so callers must
    // check for null.
    EXPECT_EQ(Label::createWithTTF("x", "no-such-font.ttf", 12), nullptr);
    Label* fallback = Label::createWithSystemFont("x", "No Such Family 123", 12);
    ASSERT_TRUE(fallback) << "an unknown system font falls back to a default face";
    EXPECT_FALSE(fallback->getFontPath().empty());
    EXPECT_GT(fallback->getContentSize().width, 0);
}

// Bitmap fonts give one bit a pixel, not a byte: read as bytes, the glyph spilled past its rows into
// whatever lay after them.
TEST_F(LabelTest, BitmapFontGlyphsDrawTheirBitsAndNothingElse) {
    const std::string path = gfxtest::scratchDir() + "/bitmap-i.bdf";
    {
        // The inner block closes the stream, which flushes the font to disk before the rasterizer
        // opens it.
        std::ofstream out(path);
        // Each BITMAP row is a hex byte with the leftmost pixel in the highest bit: E0 is
        // 11100000, giving "###" in the 3-pixel box, and 40 is 01000000, giving ".#.". DWIDTH 4
        // puts the next letter four columns on, leaving one blank column between the two.
        out << "STARTFONT 2.1\nFONT -ink-test-medium-r-normal--5-50-75-75-c-40-iso10646-1\nSIZE 5 75 75\n"
               "FONTBOUNDINGBOX 3 5 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 5\nFONT_DESCENT 0\nENDPROPERTIES\n"
               "CHARS 1\nSTARTCHAR I\nENCODING 73\nSWIDTH 800 0\nDWIDTH 4 0\nBBX 3 5 0 0\nBITMAP\n"
               "E0\n40\n40\n40\nE0\nENDCHAR\nENDFONT\n";
    }
    // This local style hides the fixture's, which points at the outline font.
    TextStyle style;
    style.fontPath = path;
    // The font holds a single size, 5 pixels, so the text asks for exactly that.
    style.fontSize = 5;
    Image* image = TextRasterizer::render("II", style, TextBox{});
    ASSERT_TRUE(image) << "FreeType opens BDF fonts";
    std::vector<std::string> rows;
    for (int y = 0; y < image->getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image->getWidth(); ++x) row += image->getPixel(x, y).a > 128 ? '#' : '.';
        // Blank rows above or below the glyphs are dropped, and the rest are cut to 4 + 3 = 7
        // columns: one advance plus the second letter's width.
        if (row.find('#') != std::string::npos) rows.push_back(row.substr(0, 7));
    }
    image->release();
    TextRasterizer::closeFonts();
    EXPECT_EQ(rows, (std::vector<std::string>{"###.###", ".#...#.", ".#...#.", ".#...#.", "###.###"}));
}
