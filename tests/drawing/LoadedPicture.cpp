/*
 * Drives a colouring layer through loading, taps and read-back, so that tests can compare its
 * colouring with rows of characters. A layer must be in place, from load() or set by the test
 * itself, before tap(), state() or expectTextureMatchesState() is called, as these use it
 * unchecked. Art rows count from the top and the layer's y from the bottom, so tap() and state()
 * both turn the order round.
 */
#include "LoadedPicture.h"

#include "drawing/VuTexture2DMutable.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Sprite.h"

namespace drawtest {

char paintLetter(eng::Color4B c) {
    // Outline and uncoloured both have alpha 0 and differ only in the other channels, so whole
    // colours are compared. Opaque black is a different state and gives 'k'.
    if (c == eng::Color4B{0, 0, 0, 0}) return '#';
    if (c == eng::Color4B{255, 255, 255, 0}) return '.';
    struct Named {
        eng::Color4B colour;
        char letter;
    };
    const Named named[] = {{{kRed.r, kRed.g, kRed.b, 255}, 'R'},
                           {{kBlue.r, kBlue.g, kBlue.b, 255}, 'B'},
                           {{kGreen.r, kGreen.g, kGreen.b, 255}, 'G'},
                           {{9, 9, 9, 255}, 'n'},
                           {{10, 0, 0, 255}, 'r'},
                           {{0, 0, 0, 255}, 'k'}};
    for (const Named& n : named)
        if (n.colour == c) return n.letter;
    return '?';
}

void LoadedPicture::SetUp() {
    ASSERT_TRUE(ensureGL());
    scene = freshScene();
    audio = recordAudio();
    name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png";
    loads = 0;
}

// Also runs after a failed SetUp or load, when there may be no layer yet.
void LoadedPicture::TearDown() {
    if (layer) layer->removeFromParent();
    layer = nullptr;
    stepFrames(1);
}

void LoadedPicture::load(const std::vector<std::string>& art) {
    // Each picture under a name of its own: the texture cache shares a picture by name for as long as an
    // earlier layer still shows it, just as the game never changes a picture file under the same name.
    if (loads++ > 0) {
        // The count was raised in the condition above, so the second load in a test named T uses
        // T-2.png.
        name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(loads) + ".png";
    }
    writeArt(name, art);
    layer = VuSpriteFloodFill::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    // Made after the layer, because creating the layer empties the texture cache.
    eng::Sprite* outline = eng::Sprite::create(name);
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(layer->createTexture(outline, name, name));
    ASSERT_TRUE(layer->Change_Picture(name, "", eng::Color4B{0, 0, 0, 255}));
    ASSERT_EQ(layer->getPictureWidth(), static_cast<int>(art[0].size()));
    ASSERT_EQ(layer->getPictureHeight(), static_cast<int>(art.size()));
    audio->clearCalls();
}

void LoadedPicture::tap(int x, int rowFromTop, eng::Color4B colour) {
    const int y = layer->getPictureHeight() - 1 - rowFromTop;
    // Aims at the pixel's centre, away from its neighbours' edges. In a picture 3 high, art row 0
    // gives y = 2 and a tap at height 2.5.
    const eng::Vec2 inLayer{x + 0.5f, y + 0.5f};
    layer->fillFromPoint(layer->convertToWorldSpace(inLayer), colour);
}

std::vector<std::string> LoadedPicture::state() const {
    std::vector<std::string> rows;
    const int w = layer->getPictureWidth();
    const int h = layer->getPictureHeight();
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += paintLetter(layer->colourAt(x, y));
        rows.push_back(row);
    }
    return rows;
}

void LoadedPicture::expectTextureMatchesState() const {
    VuTexture2DMutable* texture = layer->getColourTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getMutableFormat(), eng::PixelFormat::RGBA8888);
    // The copy in memory, and the one the GPU draws from.
    const std::vector<uint8_t> gpu = gpuPixels(texture);
    // Guards the indexing below, which would otherwise read past a short buffer.
    ASSERT_EQ(gpu.size(), static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4);
    int inMemory = 0, onGpu = 0;
    for (int y = 0; y < layer->getPictureHeight(); ++y) {
        for (int x = 0; x < layer->getPictureWidth(); ++x) {
            const eng::Color4B want = layer->colourAt(x, y);
            if (texture->pixelAt(eng::Vec2{float(x), float(y)}) != want) ++inMemory;
            // The stride is the texture's width, at 4 bytes a pixel: with width 4, x = 1 and y = 2
            // start at byte 36.
            const uint8_t* p = &gpu[(static_cast<size_t>(y) * texture->getPixelsWide() + x) * 4];
            if (eng::Color4B{p[0], p[1], p[2], p[3]} != want) ++onGpu;
        }
    }
    EXPECT_EQ(inMemory, 0);
    EXPECT_EQ(onGpu, 0) << "the GPU copy lags behind the colouring";
}

}  // namespace drawtest
