// How long the colouring engine takes for what the player waits on: a tap that fills most of a design
// (the first one after the picture loads, and later ones), the same fill by OpenCV's floodFill when
// OpenCV is installed, a tap until its pixels are on the GPU, a tap on a small area, the upload of the
// whole canvas, and loading a design's line art; and the same on the drawing screen with a real design:
// opening it through ViewStart, the first tap after it opened, and later taps on its largest area.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "drawing/TattoDrawView.h"
#include "drawing/VuSpriteFloodFill.h"
#include "drawing/VuTexture2DMutable.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"

#ifdef INK_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Designs are 663 x 662 images: a 662 x 661 picture once loaded.
constexpr int kImageWide = 663;
constexpr int kImageHigh = 662;

struct World {
    std::unique_ptr<eng::GLContext> gl;
    std::unique_ptr<eng::Renderer> renderer;
    eng::Scene* scene = nullptr;
    std::string dir;
};

World& world() {
    static World w;
    return w;
}

void savePng(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba) {
    auto* image = new eng::Image();
    image->initWithRawData(rgba.data(), w, h);
    image->saveToFile(world().dir + "/" + file);
    image->release();
}

// Line art like a design's: a thick anti-aliased frame around the picture, one big area inside it with a
// few shapes, and a small closed box near a corner.
std::vector<uint8_t> lineArt() {
    std::vector<uint8_t> px(static_cast<size_t>(kImageWide) * kImageHigh * 4, 255);
    auto set = [&](int x, int y, uint8_t v) {
        uint8_t* p = &px[(static_cast<size_t>(y) * kImageWide + x) * 4];
        p[0] = p[1] = p[2] = v;
    };
    for (int y = 0; y < kImageHigh; ++y) {
        for (int x = 0; x < kImageWide; ++x) {
            const int edge = std::min(std::min(x, y), std::min(kImageWide - 2 - x, kImageHigh - 2 - y));
            if (edge < 3) set(x, y, 0);
            else if (edge == 3) set(x, y, 140);
            // Rings that do not close, so the big area stays one area around and through them.
            const double d = std::hypot(x - 330.0, y - 330.0);
            if (std::fabs(d - 150.0) < 2.0 && x > 200) set(x, y, 0);
            if (std::fabs(d - 220.0) < 1.5 && y > 140) set(x, y, std::fabs(d - 220.0) < 1.0 ? 0 : 120);
            // The small box: 30 x 30 inside, top left.
            if (x >= 20 && x <= 52 && y >= 20 && y <= 52 && (x <= 21 || x >= 51 || y <= 21 || y >= 51)) set(x, y, 0);
        }
    }
    return px;
}

bool setUp() {
    World& w = world();
    if (w.gl) return true;
    w.gl = eng::GLContext::createHeadless(768, 1024);
    if (!w.gl || !w.gl->makeCurrent()) return false;
    w.renderer = std::make_unique<eng::Renderer>();
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::EXACT_FIT);
    director->setFramePixelSize(768, 1024);
    director->setRenderer(w.renderer.get());
    eng::AudioEngine::getInstance()->useRecordingBackend();
    const auto dir = std::filesystem::temp_directory_path() / ("ink-drawing-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    w.dir = dir.string();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(world().dir, ignored);
    });
    eng::FileUtils::getInstance()->addSearchPath(w.dir);
    savePng("bench-line.png", kImageWide, kImageHigh, lineArt());
    // A dark-line overlay as the drawing screen passes: thin lines on transparent.
    std::vector<uint8_t> overlay(static_cast<size_t>(kImageWide) * kImageHigh * 4, 0);
    for (int y = 100; y < 560; y += 40)
        for (int x = 100; x < 560; ++x) overlay[(static_cast<size_t>(y) * kImageWide + x) * 4 + 3] = 255;
    savePng("bench-dark.png", kImageWide, kImageHigh, overlay);
    w.scene = eng::Scene::create();
    director->runWithScene(w.scene);
    director->step(1.0f / 60.0f);
    return true;
}

VuSpriteFloodFill* loadedLayer() {
    VuSpriteFloodFill* layer = VuSpriteFloodFill::create();
    world().scene->addChild(layer);
    layer->createTexture(eng::Sprite::create("bench-line.png"), "bench-line.png", "bench-line.png");
    layer->Change_Picture("bench-line.png", "", eng::Color4B{0, 0, 0, 255});
    return layer;
}

// Alternating colours, so every tap repaints the whole area it hits. With toScreen each tap is timed until
// its pixels are on the GPU (glFinish after it).
void fillBenchmark(benchmark::State& state, eng::Vec2 at, bool toScreen = false) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    VuSpriteFloodFill* layer = loadedLayer();
    const eng::Color4B colours[2] = {{200, 40, 40, 255}, {40, 40, 200, 255}};
    int i = 0;
    size_t painted = 0;
    for (auto _ : state) {
        layer->fillFromPoint(at, colours[i++ & 1]);
        if (toScreen) glFinish();
        painted = layer->getLastFillCount();
    }
    state.counters["pixels"] = static_cast<double>(painted);
    glFinish();
    layer->removeFromParent();
    eng::Director::getInstance()->step(1.0f / 60.0f);
}

constexpr eng::Vec2 kLargeArea{330.5f, 60.5f};

void BM_FillLargeArea(benchmark::State& state) { fillBenchmark(state, kLargeArea); }

// The first tap after the picture loaded, as BM_FillLargeArea times the later ones (fill and upload).
void BM_FirstTapFill(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    size_t painted = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VuSpriteFloodFill* layer = loadedLayer();
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        state.ResumeTiming();
        layer->fillFromPoint(kLargeArea, eng::Color4B{200, 40, 40, 255});
        state.PauseTiming();
        getrusage(RUSAGE_SELF, &after);
        faults += after.ru_minflt - before.ru_minflt;
        painted = layer->getLastFillCount();
        layer->removeFromParent();
        eng::Director::getInstance()->step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["pixels"] = static_cast<double>(painted);
    // Page faults during the tap: memory the fill writes is made present while the picture loads.
    state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

#ifdef INK_HAVE_OPENCV
// Streams through more memory than every cache of the machine holds, so that what follows finds nothing
// of its own in them: the first tap when frames have been drawn since the picture loaded.
void evictCaches() {
    static std::vector<uint8_t> junk(size_t{96} << 20);
    static uint8_t round = 0;
    ++round;
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = round;
    benchmark::DoNotOptimize(junk.data());
    benchmark::ClobberMemory();
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The first tap after the picture loads against OpenCV's first fill after its picture is made, in one
// benchmark so that a busy machine weighs on both alike. Each round loads the design afresh three times,
// so every fill meets memory as a freshly opened screen leaves it:
// - our fill alone: floodFillTexture and the spreading of its runs, the pixels painted in the colouring
//   state - the same work OpenCV's floodFill does;
// - our whole tap: fillFromPoint with its sounds and the upload of the colours, until glFinish;
// - OpenCV: its picture (3 bytes a pixel, the colouring state's r, g and b, rows flipped) is built from
//   the loaded state as the last pass of its load, as our threshold pass is the last of ours; then one
//   4-connected floodFill with zero tolerance from the same pixel, without a mask (in place, nothing
//   uploaded). The call's own set-up (argument checks, its run buffer) is inside its time, as ours is.
// With cold:1, every fill starts after the caches were flushed instead (evictCaches). The figures are
// medians over the rounds (the time column is our fill's mean); x_opencv is our fill's median over
// OpenCV's, x_opencv_tap the whole tap's.
void BM_FirstTapAgainstOpenCv(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    const bool cold = state.range(0) != 0;
    const eng::Color4B colour{200, 40, 40, 255};
    std::vector<double> fills, taps, opencv;
    double painted = 0, cvPainted = 0;
    for (auto _ : state) {
        VuSpriteFloodFill* layer = loadedLayer();
        const eng::Vec2 at = layer->convertToNodeSpace(kLargeArea);
        if (cold) evictCaches();
        auto start = std::chrono::steady_clock::now();
        layer->floodFillTexture(at, colour);
        layer->fillPendingRuns(colour);
        fills.push_back(msSince(start));
        state.SetIterationTime(fills.back() / 1000.0);
        painted = static_cast<double>(layer->getLastFillCount());
        layer->removeFromParent();
        eng::Director::getInstance()->step(1.0f / 60.0f);

        layer = loadedLayer();
        if (cold) evictCaches();
        start = std::chrono::steady_clock::now();
        layer->fillFromPoint(kLargeArea, colour);
        glFinish();
        taps.push_back(msSince(start));
        layer->removeFromParent();
        eng::Director::getInstance()->step(1.0f / 60.0f);

        layer = loadedLayer();
        const int w = layer->getPictureWidth(), h = layer->getPictureHeight();
        cv::Mat picture(h, w, CV_8UC3);
        for (int y = 0; y < h; ++y) {
            auto* row = picture.ptr<cv::Vec3b>(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                const eng::Color4B c = layer->colourAt(x, y);
                row[x] = cv::Vec3b(c.r, c.g, c.b);
            }
        }
        const cv::Point seed(static_cast<int>(at.x), h - 1 - static_cast<int>(at.y));
        if (cold) evictCaches();
        start = std::chrono::steady_clock::now();
        cvPainted = cv::floodFill(picture, seed, cv::Scalar(200, 40, 40), nullptr, cv::Scalar::all(0),
                                  cv::Scalar::all(0), 4);
        opencv.push_back(msSince(start));
        layer->removeFromParent();
        eng::Director::getInstance()->step(1.0f / 60.0f);
    }
    const double fill = median(fills), tap = median(taps), cvFill = median(opencv);
    state.counters["fill_ms"] = fill;
    state.counters["tap_to_gpu_ms"] = tap;
    state.counters["opencv_ms"] = cvFill;
    state.counters["x_opencv"] = fill / cvFill;
    state.counters["x_opencv_tap"] = tap / cvFill;
    state.counters["pixels"] = painted;
    state.counters["opencv_pixels"] = cvPainted;
}
BENCHMARK(BM_FirstTapAgainstOpenCv)->ArgName("cold")->Arg(0)->Arg(1)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

// A tap until its pixels are on the GPU: the fill, the sounds, the upload and glFinish.
void BM_TapToScreen(benchmark::State& state) { fillBenchmark(state, kLargeArea, /*toScreen=*/true); }

#ifdef INK_HAVE_OPENCV
// OpenCV's 4-connected floodFill with zero tolerance over the same colouring state (outline black, free
// white), from the same pixel, alternating colours: the yardstick for our fill.
void BM_OpenCvFloodFill(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    VuSpriteFloodFill* layer = loadedLayer();
    const int w = layer->getPictureWidth(), h = layer->getPictureHeight();
    cv::Mat picture(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const eng::Color4B c = layer->colourAt(x, y);
            picture.at<cv::Vec3b>(h - 1 - y, x) = cv::Vec3b(c.r, c.g, c.b);
        }
    layer->removeFromParent();
    eng::Director::getInstance()->step(1.0f / 60.0f);
    const cv::Point seed(static_cast<int>(kLargeArea.x), h - 1 - static_cast<int>(kLargeArea.y));
    const cv::Scalar colours[2] = {cv::Scalar(200, 40, 40), cv::Scalar(40, 40, 200)};
    int i = 0, painted = 0;
    for (auto _ : state)
        painted = cv::floodFill(picture, seed, colours[i++ & 1], nullptr, cv::Scalar::all(0), cv::Scalar::all(0), 4);
    state.counters["pixels"] = painted;
}
BENCHMARK(BM_OpenCvFloodFill)->Unit(benchmark::kMillisecond);
#endif
void BM_FillSmallArea(benchmark::State& state) { fillBenchmark(state, eng::Vec2{35.5f, 661.0f - 35.5f}); }

void BM_ApplyCanvas(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    auto* texture = new VuTexture2DMutable();
    void* canvas = std::calloc(static_cast<size_t>(768) * 1024 * 4, 1);
    texture->initWithData(canvas, eng::PixelFormat::RGBA8888, 768, 1024, eng::Size{768, 1024});
    uint8_t v = 0;
    for (auto _ : state) {
        texture->setPixelAt(eng::Vec2{10, 10}, eng::Color4B{v, v, v, 255});
        ++v;
        texture->apply();
        // The upload is done when GL has it, not when the call returns.
        glFinish();
    }
    texture->release();
}

void BM_LoadPicture(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    const bool withOverlay = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        // As on the drawing screen: the layer and the outline sprite exist before the load starts.
        VuSpriteFloodFill* layer = VuSpriteFloodFill::create();
        world().scene->addChild(layer);
        eng::Sprite* outline = eng::Sprite::create("bench-line.png");
        state.ResumeTiming();

        layer->createTexture(outline, "bench-line.png", "bench-dark.png");
        layer->Change_Picture("bench-line.png", withOverlay ? "bench-dark.png" : "", eng::Color4B{0, 0, 0, 255});
        glFinish();

        state.PauseTiming();
        layer->removeFromParent();
        eng::Director::getInstance()->step(1.0f / 60.0f);
        state.ResumeTiming();
    }
}

// The drawing screen for Lola's BICEP and design 2_0, built but not yet started; the game's pictures are
// on the search path.
TattoDrawView* drawingScreen() {
    static bool assets = false;
    if (!assets) {
        eng::FileUtils::getInstance()->addSearchPath(INK_ASSET_DIR);
        assets = true;
    }
    ResetGameGlobals();
    isIphone5 = true;
    BtnScaleY = 0.95f;
    I5_Height = 130;
    WhichCharacter = 2;
    SelectedBodyPart = 4;
    SelectedCategory = 2;
    SelectedTattoo = 0;
    TattoDrawView* view = TattoDrawView::create();
    if (view) world().scene->addChild(view);
    return view;
}

void dropScreen(TattoDrawView* view) {
    view->removeFromParent();
    eng::Director::getInstance()->step(1.0f / 60.0f);
}

// Opening the screen: the colouring layer made, the line art rendered, read back and turned into the
// colouring state.
void BM_DrawingScreenViewStart(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        TattoDrawView* view = drawingScreen();
        if (!view) {
            state.SkipWithError("no drawing screen");
            return;
        }
        state.ResumeTiming();
        view->ViewStart();
        glFinish();
        state.PauseTiming();
        dropScreen(view);
        state.ResumeTiming();
    }
}

// A point of the layer's largest free area, in the layer's units (found once, before the timing).
eng::Vec2 largestArea(const VuSpriteFloodFill* layer) {
    const int w = layer->getPictureWidth(), h = layer->getPictureHeight();
    std::vector<int> label(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> todo;
    size_t best = 0;
    eng::Vec2 seed{0, 0};
    int next = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (label[static_cast<size_t>(y) * w + x] || layer->colourAt(x, y).r != 255) continue;
            ++next;
            size_t n = 0;
            todo.assign(1, {x, y});
            label[static_cast<size_t>(y) * w + x] = next;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                ++n;
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : steps) {
                    const int nx = cx + d[0], ny = cy + d[1];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    int& l = label[static_cast<size_t>(ny) * w + nx];
                    if (l || layer->colourAt(nx, ny).r != 255) continue;
                    l = next;
                    todo.emplace_back(nx, ny);
                }
            }
            if (n > best) best = n, seed = eng::Vec2{x + 0.5f, y + 0.5f};
        }
    return seed;
}

// A tap on the design's largest area: the fill and the upload of the colours, as the screen's tap does it.
void BM_DrawingScreenFillLargestArea(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    TattoDrawView* view = drawingScreen();
    if (!view) {
        state.SkipWithError("no drawing screen");
        return;
    }
    view->ViewStart();
    VuSpriteFloodFill* layer = view->colouringLayer();
    const eng::Vec2 at = layer->convertToWorldSpace(largestArea(layer));
    const eng::Color4B colours[2] = {{156, 191, 230, 1}, {191, 228, 27, 1}};
    int i = 0;
    for (auto _ : state) {
        layer->fillFromPoint(at, colours[i++ & 1]);
        glFinish();
    }
    state.counters["pixels"] = static_cast<double>(layer->getLastFillCount());
    dropScreen(view);
}

// The first tap on a freshly opened drawing screen: each round opens the screen (ViewStart), draws three
// frames of it, then taps the design's largest area and waits until its colours are on the GPU.
void BM_DrawingScreenFirstTap(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    // Where to tap, found once on a screen of its own so that the search leaves nothing warm.
    eng::Vec2 at;
    {
        TattoDrawView* view = drawingScreen();
        if (!view) {
            state.SkipWithError("no drawing screen");
            return;
        }
        view->ViewStart();
        at = view->colouringLayer()->convertToWorldSpace(largestArea(view->colouringLayer()));
        dropScreen(view);
    }
    double painted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TattoDrawView* view = drawingScreen();
        view->ViewStart();
        for (int frame = 0; frame < 3; ++frame) eng::Director::getInstance()->step(1.0f / 60.0f);
        // The frames are drawn by then, not merely queued.
        glFinish();
        VuSpriteFloodFill* layer = view->colouringLayer();
        state.ResumeTiming();
        layer->fillFromPoint(at, eng::Color4B{156, 191, 230, 1});
        glFinish();
        state.PauseTiming();
        painted = static_cast<double>(layer->getLastFillCount());
        dropScreen(view);
        state.ResumeTiming();
    }
    state.counters["pixels"] = painted;
}

} // namespace

BENCHMARK(BM_DrawingScreenViewStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingScreenFirstTap)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_DrawingScreenFillLargestArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLargeArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTapFill)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_TapToScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSmallArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPicture)->Arg(0)->Arg(1)->ArgName("overlay")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
