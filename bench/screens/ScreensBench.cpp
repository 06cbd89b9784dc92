// One drawn frame (visit, draw, glFinish) of each of the game's screens at 768 x 1024 on headless EGL,
// against the cheapest full frame there is: one window-sized opaque picture. Each screen's benchmark also
// times that reference right after itself, so the ratio holds even when the machine is busy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "GameScreens.h"
#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

GameScreens& screens() {
    static GameScreens s;
    return s;
}

struct FrameFigures {
    int drawCalls = 0;
    double blendedPixels = 0, drawnPixels = 0;
};

FrameFigures figures(const eng::Renderer& r) {
    return {r.getDrawCallCount(), double(r.getBlendedPixelCount()), double(r.getDrawnPixelCount())};
}

void report(benchmark::State& state, const FrameFigures& f) {
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["blended_px"] = f.blendedPixels;
    state.counters["drawn_px"] = f.drawnPixels;
}

// Mean milliseconds of one drawn frame of root (the running scene when null) over a number of frames.
double meanFrameMs(eng::Renderer& renderer, eng::Node* root, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) screens().drawFrame(renderer, root);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void BM_FullWindowOpaquePicture(benchmark::State& state) {
    GameScreens& s = screens();
    if (!s.ok()) return state.SkipWithError("no headless EGL context");
    s.start();
    eng::Node* reference = GameScreens::makeReferencePicture();
    eng::Renderer renderer;
    for (auto _ : state) s.drawFrame(renderer, reference);
    report(state, figures(renderer));
    reference->release();
}

void BM_Screen(benchmark::State& state, const std::string& name) {
    GameScreens& s = screens();
    if (!s.ok()) return state.SkipWithError("no headless EGL context");
    if (!s.show(name)) return state.SkipWithError("screen did not open");
    eng::Renderer renderer;
    s.drawFrame(renderer); // the first frame fills the atlas pages and compiles the shaders
    for (auto _ : state) s.drawFrame(renderer);
    const FrameFigures f = figures(renderer);
    // Screen and reference again, alternating, for the ratio under the same load.
    eng::Node* reference = GameScreens::makeReferencePicture();
    double screenMs = 0, referenceMs = 0;
    for (int round = 0; round < 5; ++round) {
        screenMs += meanFrameMs(renderer, nullptr, 20);
        referenceMs += meanFrameMs(renderer, reference, 20);
    }
    reference->release();
    report(state, f);
    state.counters["x_reference"] = screenMs / referenceMs;
}

} // namespace
int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_FullWindowOpaquePicture", BM_FullWindowOpaquePicture)
        ->Unit(benchmark::kMillisecond);
    for (const GameScreens::Screen& screen : GameScreens::all())
        benchmark::RegisterBenchmark(("BM_Screen/" + screen.name).c_str(), BM_Screen, screen.name)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
