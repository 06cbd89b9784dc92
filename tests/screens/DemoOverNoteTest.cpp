// The note that hands the game back after the autoplay demo: drawn at the foot of the screen over what
// runs, carried onto the next screen once a transition has brought it in, and gone after its time.
#include <gtest/gtest.h>

#include "DemoOverNote.h"
#include "GameScreens.h"
#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/actions/TransitionFade.h"
#include "engine/scene/TransitionScene.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

TEST(DemoOverNote, ShowsOverTheScreensItMeetsAndGoesAfterItsTime) {
    GameScreens screens;
    ASSERT_TRUE(screens.ok()) << "no headless GL context";
    ASSERT_TRUE(screens.show("level"));
    eng::Renderer renderer;
    screens.drawFrame(renderer);
    const std::vector<uint8_t> before = GameScreens::readPixels();

    DemoOverNote note;
    note.show();
    note.step(kStep, screens.running());
    ASSERT_NE(note.node(), nullptr);
    EXPECT_EQ(note.node()->getParent(), screens.running());
    screens.drawFrame(renderer);
    const std::vector<uint8_t> after = GameScreens::readPixels();
    // The bar lies 40 to 124 units above the foot, 64 to 704 across; nothing else changes.
    size_t inBar = 0, changedInBar = 0, changedElsewhere = 0;
    for (int y = 0; y < GameScreens::kHigh; ++y)
        for (int x = 0; x < GameScreens::kWide; ++x) {
            const size_t i = (size_t(y) * GameScreens::kWide + x) * 4;
            const bool changed = !std::equal(&before[i], &before[i] + 3, &after[i]);
            // Well inside the bar, and well outside it (its edges may be blended either way).
            const bool bar = x >= 66 && x < 702 && y >= 1024 - 122 && y < 1024 - 42;
            const bool near = x >= 62 && x < 706 && y >= 1024 - 126 && y < 1024 - 38;
            inBar += bar;
            changedInBar += bar && changed;
            changedElsewhere += !near && changed;
        }
    EXPECT_GT(changedInBar, inBar * 9 / 10);
    EXPECT_EQ(changedElsewhere, 0u);

    // A screen change: the note stays with the screen going out, then comes onto the one coming in.
    eng::Scene* next = eng::Scene::create();
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.5f, next));
    float shown = kStep;
    for (int frame = 0; frame < 60; ++frame, shown += kStep) {
        screens.advance(kStep);
        note.step(kStep, screens.running());
    }
    EXPECT_EQ(screens.running(), next);
    EXPECT_EQ(note.node()->getParent(), next);
    EXPECT_TRUE(note.isShown());
    for (; shown < DemoOverNote::kSeconds + kStep; shown += kStep) note.step(kStep, screens.running());
    EXPECT_FALSE(note.isShown());
    EXPECT_EQ(note.node()->getParent(), nullptr);
}

}  // namespace
