// What one frame of the design book costs on the real renderer (Mesa's software rasteriser headless): the
// book lying open, and a page turning over the stacks in perspective with the depth test on; and the
// load of one design picture, which the book does once a frame after a turn brings pictures near.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameState.h"
#include "app/ScreenLinks.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/render/TextureCache.h"
#include "selection/TattooSelectionView.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct World {
    std::unique_ptr<eng::GLContext> gl;
    std::unique_ptr<eng::Renderer> renderer;
    TattooSelectionView* book = nullptr;
};

World& world() {
    static World w;
    return w;
}

bool setUp() {
    World& w = world();
    if (w.book) return true;
    w.gl = eng::GLContext::createHeadless(768, 1024);
    if (!w.gl || !w.gl->makeCurrent()) return false;
    auto* director = eng::Director::getInstance();
    director->setFramePixelSize(768, 1024);
    director->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::EXACT_FIT);
    eng::FileUtils::getInstance()->setSearchPaths({INK_ASSET_DIR});
    w.renderer = std::make_unique<eng::Renderer>();
    director->setRenderer(w.renderer.get());
    isIphone5 = true;
    BtnScaleY = 0.95f;
    I5_Height = 130;
    SelectedCategory = 73;
    eng::Scene* scene = DesignBookScene();
    if (!scene) return false;
    director->runWithScene(scene);
    for (int i = 0; i < 3; ++i) director->step(kStep);
    for (eng::Node* child : scene->getChildren())
        if (auto* book = dynamic_cast<TattooSelectionView*>(child)) w.book = book;
    return w.book != nullptr;
}

void tapAt(float x, float y) {
    static int finger = 1;
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    events->dispatchTouches(eng::TouchPhase::BEGAN, {{finger, eng::Vec2{x, y}}});
    events->dispatchTouches(eng::TouchPhase::ENDED, {{finger, eng::Vec2{x, y}}});
    ++finger;
}

// The next and previous buttons, on the book's layer squeezed by 0.8 about the middle.
constexpr float kButtonY = 512.0f + (206.0f - 512.0f) * 0.8f;

void BM_OpenBookFrame(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL or no book");
        return;
    }
    for (auto _ : state) eng::Director::getInstance()->step(kStep);
    state.counters["draw_calls"] = world().renderer->getDrawCallCount();
}
BENCHMARK(BM_OpenBookFrame)->Unit(benchmark::kMillisecond);

// Pages turn forwards and back between the first two spreads all the time; every timed frame draws a page
// somewhere between flat and upright.
void BM_TurningPageFrame(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL or no book");
        return;
    }
    TattooSelectionView* book = world().book;
    for (auto _ : state) {
        if (book->getTag() == TattooSelectionView::kReady)
            tapAt(book->getSpreadIndex() == 0 ? 504.0f : 264.0f, kButtonY);
        eng::Director::getInstance()->step(kStep);
    }
    state.counters["draw_calls"] = world().renderer->getDrawCallCount();
}
BENCHMARK(BM_TurningPageFrame)->Unit(benchmark::kMillisecond);

// What the book pays in the frame it loads a design picture brought near by a turn: decoding, upload and
// the picture's measurements, as the cache does it.
void BM_LoadADesignPicture(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    auto* cache = eng::Director::getInstance()->getTextureCache();
    for (auto _ : state) {
        if (!cache->addImage("DarkLineSticker1_25_3.png")) {
            state.SkipWithError("no design picture");
            return;
        }
        cache->removeTextureForKey("DarkLineSticker1_25_3.png");
    }
}
BENCHMARK(BM_LoadADesignPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
