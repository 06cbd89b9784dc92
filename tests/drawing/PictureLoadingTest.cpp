// Loading line art into the colouring layer: sizes, the outline threshold and the state before and after.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LoadedPicture.h"
#include "drawing/VuTexture2DMutable.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Texture2D.h"

namespace drawtest {
namespace {

using Art = std::vector<std::string>;
using PictureLoading = LoadedPicture;

// The picture reads back upright: top row of the art at the top of the layer, the file's extra right
// column and bottom row dropped.
TEST_F(PictureLoading, DarkPixelsBecomeOutlineAndTheRestIsFree) {
    load({
        "#n.g",
        "r. #",
        "..##",
    });
    EXPECT_EQ(state(), (Art{
                           "##..",
                           "..##",
                           "..##",
                       }));
}

TEST_F(PictureLoading, ThresholdIsBelowTenOnEveryChannel) {
    struct Case {
        eng::Color4B pixel;
        bool outline;
    };
    const Case cases[] = {
        {{0, 0, 0, 255}, true},      {{9, 9, 9, 255}, true},      {{10, 0, 0, 255}, false},
        {{0, 10, 0, 255}, false},    {{0, 0, 10, 255}, false},    {{128, 128, 128, 255}, false},
        {{255, 255, 255, 0}, true},  {{200, 30, 30, 255}, false},
    };
    const int n = static_cast<int>(std::size(cases));
    // One pixel per case on the top row; the file has a spare bottom row and right column.
    std::vector<eng::Color4B> pixels(static_cast<size_t>(n + 1) * 2, eng::Color4B{255, 255, 255, 255});
    for (int i = 0; i < n; ++i) pixels[i] = cases[i].pixel;
    writePng(name, n + 1, 2, pixels);
    layer = VuSpriteFloodFill::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    ASSERT_TRUE(layer->createTexture(eng::Sprite::create(name), name, name));
    ASSERT_TRUE(layer->Change_Picture(name, "", eng::Color4B{0, 0, 0, 255}));
    ASSERT_EQ(layer->getPictureWidth(), n);
    ASSERT_EQ(layer->getPictureHeight(), 1);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const eng::Color4B expected = cases[i].outline ? eng::Color4B{0, 0, 0, 0} : eng::Color4B{255, 255, 255, 0};
        EXPECT_EQ(layer->colourAt(i, 0), expected);
    }
}

// Every value of each channel in turn, the others black: only below 10 on all three is outline. The
// threshold decides two pixels at a time with byte arithmetic, so its limits (9 and 10, 127 and 128, 137
// and 138 where the top bit takes over) and both pixels of a pair are all here.
TEST_F(PictureLoading, ThresholdHoldsForEveryValueOfEachChannel) {
    const int values = 256;
    std::vector<eng::Color4B> pixels(static_cast<size_t>(values + 1) * 4, eng::Color4B{0, 0, 0, 255});
    for (int channel = 0; channel < 3; ++channel)
        for (int v = 0; v < values; ++v) {
            eng::Color4B& c = pixels[static_cast<size_t>(channel) * (values + 1) + v];
            (channel == 0 ? c.r : channel == 1 ? c.g : c.b) = static_cast<uint8_t>(v);
        }
    writePng(name, values + 1, 4, pixels);
    layer = VuSpriteFloodFill::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    ASSERT_TRUE(layer->createTexture(eng::Sprite::create(name), name, name));
    ASSERT_TRUE(layer->Change_Picture(name, "", eng::Color4B{0, 0, 0, 255}));
    ASSERT_EQ(layer->getPictureWidth(), values);
    ASSERT_EQ(layer->getPictureHeight(), 3);
    for (int channel = 0; channel < 3; ++channel) {
        int wrong = 0;
        for (int v = 0; v < values; ++v) {
            const eng::Color4B expected = v < 10 ? eng::Color4B{0, 0, 0, 0} : eng::Color4B{255, 255, 255, 0};
            // The art's top row is the picture's top row, y = 2.
            if (layer->colourAt(v, 2 - channel) != expected) {
                ++wrong;
                ADD_FAILURE() << "channel " << channel << " value " << v;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    expectTextureMatchesState();
}

// A new colouring layer starts its job with an empty texture cache.
TEST_F(PictureLoading, CreatingTheLayerEmptiesTheTextureCache) {
    writeArt(name, {"..", ".."});
    auto* cache = eng::Director::getInstance()->getTextureCache();
    ASSERT_NE(cache->addImage(name), nullptr);
    ASSERT_GT(cache->getTextureCount(), 0u);
    layer = VuSpriteFloodFill::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(cache->getTextureForKey(name), nullptr);
}

// The drawing screen's scene may be squeezed vertically: loading renders the line art at the scene's
// natural scale and gives the scene its own scale back afterwards.
TEST_F(PictureLoading, SceneScaleDoesNotBendThePicture) {
    scene->setScaleY(0.5f);
    load({
        "#...",
        ".#..",
        "..#.",
        "...#",
    });
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.5f);
    EXPECT_EQ(state(), (Art{
                           "#...",
                           ".#..",
                           "..#.",
                           "...#",
                       }));
    scene->setScaleY(1.0f);
}

// What the layer shows: the colour texture, flipped so buffer row y is drawn at height y, from the
// layer's origin; the render target and the line art sprite are hidden once the picture is loaded.
TEST_F(PictureLoading, DisplaySpriteShowsTheColourTextureFromTheOrigin) {
    load({"#..", "..."});
    eng::Sprite* display = layer->getDisplaySprite();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getParent(), layer);
    EXPECT_EQ(display->getTexture(), layer->getColourTexture());
    EXPECT_TRUE(display->isFlippedY());
    EXPECT_EQ(display->getAnchorPoint(), (eng::Vec2{0, 0}));
    EXPECT_EQ(display->getPosition(), (eng::Vec2{0, 0}));
    int visible = 0;
    for (eng::Node* child : layer->getChildren()) visible += child->isVisible();
    EXPECT_EQ(visible, 1) << "only the display sprite stays visible";
}

TEST_F(PictureLoading, ColourTextureIsFullyTransparentAfterLoading) {
    load({
        "#..#",
        ".##.",
        "#..#",
    });
    VuTexture2DMutable* texture = layer->getColourTexture();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(texture->pixelAt(eng::Vec2{float(x), float(y)}).a, 0);
    const std::vector<uint8_t> gpu = gpuPixels(texture);
    ASSERT_EQ(gpu.size(), 4u * 3u * 4u);
    for (size_t i = 3; i < gpu.size(); i += 4) EXPECT_EQ(gpu[i], 0) << "alpha of pixel " << i / 4;
    expectTextureMatchesState();
}

TEST_F(PictureLoading, EverythingIsOutlineUntilThePictureIsRendered) {
    writeArt(name, {"....", "....", "...."});
    layer = VuSpriteFloodFill::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    ASSERT_TRUE(layer->createTexture(eng::Sprite::create(name), name, name));
    EXPECT_EQ(state(), (Art{"####", "####", "####"}));
    expectTextureMatchesState();
    audio->clearCalls();
    layer->fillFromPoint(layer->convertToWorldSpace(eng::Vec2{1.5f, 1.5f}), kRed);
    EXPECT_EQ(state(), (Art{"####", "####", "####"}));
    for (const std::string& f : effectsPlayed(audio)) EXPECT_NE(f, "Color fill tap.mp3");

    ASSERT_TRUE(layer->Change_Picture(name, "", eng::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(state(), (Art{"....", "....", "...."}));
}

// The sounds of the first tap are decoded while the picture loads, so that tap answers as fast as the rest.
TEST_F(PictureLoading, TheFirstTapsSoundsAreReadyOnceThePictureIsLoaded) {
    const std::vector<std::string> sounds = {"Color fill tap.mp3", "well done.mp3", "YOU ARE BRILLIENT .mp3",
                                             "OOO HOO I FOUND IT.mp3", "AHAPPY .mp3", "EXCELLENT WORK .mp3"};
    for (const std::string& s : sounds) std::ofstream(fixtureDir() + "/" + s) << "sound";
    load({"....", "....", "...."});
    const std::vector<std::string> ready = audio->getPreloadedEffects();
    for (const std::string& s : sounds)
        EXPECT_NE(std::find(ready.begin(), ready.end(), s), ready.end()) << s;
    EXPECT_TRUE(effectsPlayed(audio).empty()) << "getting them ready plays nothing";
    for (const std::string& s : sounds) std::filesystem::remove(fixtureDir() + "/" + s);
}

// The overlay is drawn over the picture before the threshold, centred on it.
TEST_F(PictureLoading, OverlayLinesAreOutlineToo) {
    writeArt(name, {".....", ".....", "....."});
    const std::string overlay = "overlay-" + name;
    // 3 x 1 black bar (plus the spare row and column) centred on the 6 x 4 picture image.
    writePng(overlay, 3, 1, {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}});
    layer = VuSpriteFloodFill::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    ASSERT_TRUE(layer->createTexture(eng::Sprite::create(name), name, name));
    ASSERT_TRUE(layer->Change_Picture(name, overlay, eng::Color4B{0, 0, 0, 255}));
    int outline = 0;
    for (const std::string& row : state())
        for (char c : row) outline += c == '#';
    EXPECT_EQ(outline, 3);
}

TEST_F(PictureLoading, MissingLineArtLeavesEverythingOutline) {
    writeArt(name, {"...", "..."});
    layer = VuSpriteFloodFill::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    ASSERT_TRUE(layer->createTexture(eng::Sprite::create(name), name, name));
    EXPECT_FALSE(layer->Change_Picture("no such picture.png", "", eng::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(state(), (Art{"###", "###"}));
}

// The colouring arrays hold at most 770 columns and 770 rows, and the picture's rows are laid into the
// window-sized canvas: a larger picture is refused instead of written out of bounds.
TEST_F(PictureLoading, PicturesBeyondTheArraysAreRefused) {
    struct Case {
        int outlineWide, outlineHigh;
        bool accepted;
    };
    const Case cases[] = {
        {771, 771, true}, {772, 10, false}, {10, 772, false}, {1, 10, false}, {2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.outlineWide << " x " << c.outlineHigh);
        auto* texture = new eng::Texture2D();
        ASSERT_TRUE(texture->initWithData(nullptr, 0, eng::PixelFormat::RGBA8888, c.outlineWide, c.outlineHigh,
                                          eng::Size{float(c.outlineWide), float(c.outlineHigh)}));
        eng::Sprite* outline = eng::Sprite::createWithTexture(texture);
        texture->release();
        auto* fill = VuSpriteFloodFill::create();
        ASSERT_NE(fill, nullptr);
        scene->addChild(fill);
        EXPECT_EQ(fill->createTexture(outline, "", ""), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(fill->getPictureWidth(), c.outlineWide - 1);
            EXPECT_EQ(fill->getPictureHeight(), c.outlineHigh - 1);
        } else {
            EXPECT_EQ(fill->getColourTexture(), nullptr);
            fill->fillFromPoint(eng::Vec2{0.5f, 0.5f}, kRed);
            fill->fillFromPoint(eng::Vec2{770.5f, 5.5f}, kRed);
        }
        fill->removeFromParent();
    }
}

// A second load into the same layer forgets the first picture.
TEST_F(PictureLoading, SecondPictureReplacesTheFirst) {
    load({"#...", "#...", "####"});
    tap(2, 0, kRed);
    const std::string second = "second-" + name;
    writeArt(second, {"....", "##..", "...."});
    ASSERT_TRUE(layer->createTexture(eng::Sprite::create(second), second, second));
    ASSERT_TRUE(layer->Change_Picture(second, "", eng::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(state(), (Art{"....", "##..", "...."}));
}

}  // namespace
}  // namespace drawtest
