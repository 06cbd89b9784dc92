// Every screen in a real window that the window manager has maximised or made full screen: the window
// keeps the size the manager gave it, and the game is drawn whole in the 3:4 area between black bars,
// pixel for pixel as the same frame drawn from the framebuffer's corner.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "GameScreens.h"
#include "VirtualDisplay.h"
#include "WindowFrame.h"
#include "engine/scene/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace {

constexpr double kAspect = 768.0 / 1024.0;

// Pumps the window's events through the program's own handling until `done` holds for the drawable
// size, then a quarter of a second more, so a size the program would ask for afterwards shows too. Each
// round swaps, as the program's frames do: the surface takes the window's new size at a swap.
bool settle(eng::GLContext& context, WindowShape& shape, const std::function<bool(int, int)>& done) {
    SDL_Window* window = context.getWindow();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) followWindowEvent(window, shape, e);
        context.swapBuffers();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    int w = 0, h = 0;
    while (std::chrono::steady_clock::now() < until) {
        pump();
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (done(w, h)) break;
    }
    for (int i = 0; i < 25; ++i) pump();
    SDL_GL_GetDrawableSize(window, &w, &h);
    return done(w, h);
}

void save(const std::vector<uint8_t>& pixels, int width, int height, const std::string& name) {
    const char* dir = std::getenv("INK_SCREEN_SHOTS");
    eng::Image image;
    if (dir && image.initWithRawData(pixels.data(), width, height)) image.saveToFile(std::string(dir) + "/" + name);
}

struct Mode {
    const char* name;
    void (*enter)(SDL_Window*, WindowShape&);
    // The drawable size once the manager has done it, on the 1024 x 1100 screen.
    bool (*reached)(int w, int h);
    void (*leave)(SDL_Window*, WindowShape&);
};

const Mode kModes[] = {
    {"maximised", [](SDL_Window* w, WindowShape&) { SDL_MaximizeWindow(w); },
     // The whole width, the height less the title bar: far from 3:4.
     [](int w, int h) { return w == 1024 && h > 1000 && h < 1100; },
     // Given back, the window has its size from before.
     [](SDL_Window* w, WindowShape&) { SDL_RestoreWindow(w); }},
    {"full screen",
     [](SDL_Window* w, WindowShape& shape) {
         SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
         shape.setFullScreen(true);
     },
     [](int w, int h) { return w == 1024 && h == 1100; }, nullptr},
};

TEST(WindowPixels, EveryScreenIsWholeBetweenBarsMaximisedAndFullScreen) {
    testing_support::VirtualDisplay display(1024, 1100);
    if (!display.ok()) GTEST_SKIP() << display.why();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // One window for both, as a player would use it: the game's pictures belong to its one context.
    auto made = eng::GLContext::createWindow("Ink Parlour", 600, 800);
    ASSERT_TRUE(made) << SDL_GetError();
    eng::GLContext& context = *made;
    SDL_Window* window = context.getWindow();
    GameScreens screens(std::move(made));
    ASSERT_TRUE(screens.ok());
    WindowShape shape(WindowSize{600, 800}, kAspect);
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        mode.enter(window, shape);
        int fbw = 0, fbh = 0;
        EXPECT_TRUE(settle(context, shape, mode.reached));
        SDL_GL_GetDrawableSize(window, &fbw, &fbh);
        ASSERT_TRUE(mode.reached(fbw, fbh)) << fbw << "x" << fbh;
        const ViewArea area = fittedArea(fbw, fbh, kAspect);
        ASSERT_LT(area.width, fbw); // bars left and right
        const int bottom = fbh - area.y - area.height;

        for (const GameScreens::Screen& screen : GameScreens::all()) {
            SCOPED_TRACE(screen.name);
            ASSERT_TRUE(screens.show(screen.name));
            eng::Director& director = *eng::Director::getInstance();
            eng::Renderer renderer;
            layOutFrame(director, renderer, ViewArea{0, fbh - area.height, area.width, area.height}, fbw, fbh, true);
            screens.drawFrame(renderer);
            const std::vector<uint8_t> cornered = GameScreens::readPixels(0, 0, area.width, area.height);
            layOutFrame(director, renderer, area, fbw, fbh, true);
            screens.drawFrame(renderer);
            const std::vector<uint8_t> whole = GameScreens::readPixels(0, 0, fbw, fbh);
            const std::vector<uint8_t> shown = GameScreens::readPixels(area.x, bottom, area.width, area.height);
            save(whole, fbw, fbh, std::string(mode.name[0] == 'm' ? "maximised_" : "fullscreen_") + screen.name + ".png");

            // Moving the viewport moves where a slanted edge (a turning page, a rotated sticker) rounds to a
            // pixel: a few such pixels may differ, a band cut away or a picture misplaced is thousands.
            size_t differing = 0;
            for (size_t i = 0; i < shown.size(); i += 4)
                differing += std::abs(int(shown[i]) - cornered[i]) + std::abs(int(shown[i + 1]) - cornered[i + 1]) +
                                 std::abs(int(shown[i + 2]) - cornered[i + 2]) > 3;
            EXPECT_LT(differing, shown.size() / 4 / 2000) << "pixels unlike the frame drawn in the corner";
            // The bars stay black: nothing of the game is drawn outside its area.
            size_t lit = 0;
            for (int y = 0; y < fbh; ++y)
                for (int x = 0; x < fbw; ++x) {
                    if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) continue;
                    const uint8_t* p = &whole[(size_t(y) * fbw + x) * 4];
                    lit += (p[0] | p[1] | p[2]) != 0;
                }
            EXPECT_EQ(lit, 0u);
        }
        if (mode.leave) {
            mode.leave(window, shape);
            EXPECT_TRUE(settle(context, shape, [](int w, int h) { return w == 600 && h == 800; }));
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
