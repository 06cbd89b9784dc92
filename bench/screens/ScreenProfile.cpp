// Shows one of the game's screens and draws it a number of times, for a profiler:
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*measuredFrames*' screens_profile design_book 20
// With LP_NUM_THREADS=0 llvmpipe rasterises in the drawing thread, so the counted instructions are the
// whole frame's: the renderer's own work and the pixels' (llvmpipe's compiled shaders show as "???").
// Two frames drawn first, outside the count, compile the shaders and fill the atlas pages.
// "reference" draws the window-sized opaque picture the frame benchmark compares with.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameScreens.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

namespace {

// The frames a profiler counts (its name is what --toggle-collect matches).
[[gnu::noinline]] void measuredFrames(GameScreens& screens, eng::Renderer& renderer, eng::Node* root, int frames) {
    for (int i = 0; i < frames; ++i) screens.drawFrame(renderer, root);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SCREEN|reference [FRAMES] [--plain]\n", argv[0]);
        for (const GameScreens::Screen& s : GameScreens::all()) std::fprintf(stderr, "  %s\n", s.name.c_str());
        return 2;
    }
    const std::string name = argv[1];
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const bool plain = argc > 3 && std::string(argv[3]) == "--plain";
    GameScreens screens;
    if (!screens.ok()) {
        std::fprintf(stderr, "no headless EGL context\n");
        return 1;
    }
    eng::Node* root = nullptr;
    if (name == "reference") {
        screens.start();
        root = GameScreens::makeReferencePicture();
    } else if (!screens.show(name)) {
        std::fprintf(stderr, "unknown screen %s\n", name.c_str());
        return 2;
    }
    eng::Renderer renderer;
    renderer.setTrimming(!plain);
    for (int i = 0; i < 2; ++i) screens.drawFrame(renderer, root);
    measuredFrames(screens, renderer, root, frames);
    std::printf("%s: %d frames, %d draw calls, %lld drawn px, %lld blended px a frame\n", name.c_str(), frames,
                renderer.getDrawCallCount(), renderer.getDrawnPixelCount(), renderer.getBlendedPixelCount());
    if (root) root->release();
    return 0;
}
