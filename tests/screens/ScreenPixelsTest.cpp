// Every screen drawn with the renderer's savings on is the very frame drawn without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "GameScreens.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace {

// Both renderers draw one settled moment: show() steps the screen once per round and drawFrame()
// never steps, so a difference can only come from the drawing.
TEST(ScreenPixels, SavingsLeaveEveryPixelAsItWas) {
    GameScreens screens;
    ASSERT_TRUE(screens.ok()) << "no headless GL context";
    for (const GameScreens::Screen& screen : GameScreens::all()) {
        SCOPED_TRACE(screen.name);
        ASSERT_TRUE(screens.show(screen.name)) << "the screen did not reach the moment it is drawn at";
        eng::Renderer plain;
        plain.setTrimming(false);
        screens.drawFrame(plain);
        // Read before the second drawFrame(), since readPixels() returns the frame drawn last.
        const std::vector<uint8_t> before = GameScreens::readPixels();
        // Left at its defaults, so the comparison relies on trimming being on in a new Renderer.
        eng::Renderer trimmed;
        screens.drawFrame(trimmed);
        const std::vector<uint8_t> after = GameScreens::readPixels();
        size_t differing = 0;
        // Four bytes a pixel, top row first: i = 3080 is pixel 770, reported as (2, 1).
        for (size_t i = 0; i < before.size(); i += 4) {
            const bool differs = !std::equal(&before[i], &before[i] + 4, &after[i]);
            // The count rises for every differing pixel, but only the first five per screen are
            // printed.
            if (differs && differing++ < 5)
                ADD_FAILURE() << "pixel (" << (i / 4) % GameScreens::kWide << ", " << (i / 4) / GameScreens::kWide
                              << " from the top): " << int(before[i]) << "," << int(before[i + 1]) << ","
                              << int(before[i + 2]) << "," << int(before[i + 3]) << " became " << int(after[i]) << ","
                              << int(after[i + 1]) << "," << int(after[i + 2]) << "," << int(after[i + 3]);
        }
        EXPECT_EQ(differing, 0u);
        // INK_SCREEN_SHOTS=DIR keeps the frames to look at.
        if (const char* dir = std::getenv("INK_SCREEN_SHOTS")) {
            eng::Image image;
            if (image.initWithRawData(after.data(), GameScreens::kWide, GameScreens::kHigh))
                image.saveToFile(std::string(dir) + "/" + screen.name + ".png");
        }
        // Equality passes, for a screen where trimming saves no blending.
        EXPECT_LE(trimmed.getBlendedPixelCount(), plain.getBlendedPixelCount());
    }
}

}  // namespace
