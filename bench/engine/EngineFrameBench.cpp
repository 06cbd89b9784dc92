// One frame of the engine core for a screen of N nodes, every one of them running actions, as the shop
// floor and the design book have: `Director::step` with its timers and actions, then the visit that
// works out every transform and queues every sprite's quad. The GL drawing itself is measured apart
// (BM_FrameWithDrawing, and the gfx benchmark), since on llvmpipe rasterising dwarfs everything else.
//
//   taskset -c 0 build/release/bench/engine/engine_bench
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/scene/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

namespace {

constexpr int kW = 768, kH = 1024;
constexpr float kFrame = 1.f / 60.f;
constexpr int kSpritesPerGroup = 9;

std::unique_ptr<eng::GLContext>& context() {
    static std::unique_ptr<eng::GLContext> c = eng::GLContext::createHeadless(kW, kH);
    return c;
}

// Queues the frame like the real renderer and then drops it: the visit's cost without the GL drawing.
class QueueOnlyRenderer : public eng::Renderer {
public:
    void endFrame() override {}
};

eng::Texture2D* makeTexture() {
    std::vector<uint8_t> px(32 * 32 * 4, 0xC0);
    auto* t = new eng::Texture2D();
    t->initWithData(px.data(), px.size(), eng::PixelFormat::RGBA8888, 32, 32, eng::Size(32, 32));
    return t;
}

// The looping actions screens run on their pieces: bobbing, spinning, pulsing, fading, tinting.
eng::Action* loopingAction(int i) {
    using namespace eng;
    const float d = 0.5f + 0.1f * float(i % 7);
    switch (i % 5) {
    case 0: {
        auto* there = MoveBy::create(d, Vec2(40.f, 25.f));
        return RepeatForever::create(Sequence::create(there, there->reverse()));
    }
    case 1:
        return RepeatForever::create(RotateBy::create(d, 90.f));
    case 2:
        return RepeatForever::create(
            Sequence::create(EaseBackOut::create(ScaleTo::create(d, 1.2f)), ScaleTo::create(d, 1.f), nullptr));
    case 3:
        return RepeatForever::create(
            Sequence::create(FadeTo::create(d, 90), DelayTime::create(0.1f), FadeTo::create(d, 255), nullptr));
    default:
        return RepeatForever::create(Sequence::create(TintTo::create(d, 255, 128, 64), CallFunc::create([] {}),
                                                      TintTo::create(d, 255, 255, 255), nullptr));
    }
}

// A running scene holding one layer, and under it groups of one plain node with nine sprites: `nodes`
// nodes in all, each with a looping action; every group also has a repeating timer.
struct Screen {
    eng::Texture2D* texture = nullptr;

    explicit Screen(int nodes) {
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(kW, kH, eng::ResolutionPolicy::EXACT_FIT);
        director->setFramePixelSize(kW, kH);
        texture = makeTexture();
        auto* scene = eng::Scene::create();
        auto* layer = eng::Layer::create();
        scene->addChild(layer);
        const int groups = nodes / (kSpritesPerGroup + 1);
        int made = 0;
        for (int g = 0; g < groups; ++g) {
            auto* group = eng::Node::create();
            group->setPosition(float((g * 131) % kW), float((g * 89) % kH));
            group->setContentSize(eng::Size(120.f, 120.f));
            group->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            layer->addChild(group, g % 4);
            group->runAction(loopingAction(g + 1));
            group->schedule([](float) {}, 0.25f, "tick");
            ++made;
            for (int s = 0; s < kSpritesPerGroup; ++s, ++made) {
                auto* sprite = eng::Sprite::createWithTexture(texture);
                sprite->setPosition(float(s % 3) * 40.f, float(s / 3) * 40.f);
                group->addChild(sprite, s % 3 - 1);
                sprite->runAction(loopingAction(made));
            }
        }
        director->runWithScene(scene);
        director->step(kFrame);  // the scene enters; actions take their first step next frame
    }
    ~Screen() {
        eng::Director::getInstance()->setRenderer(nullptr);
        eng::Director::destroyInstance();
        texture->release();
    }
};

void report(benchmark::State& state, int nodes) {
    state.counters["nodes"] = nodes;
    state.counters["actions"] = nodes;
}

// Timers and actions only (no renderer set: `step` draws nothing).
void BM_FrameUpdate(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    const int nodes = int(state.range(0));
    Screen screen(nodes);
    eng::Director* director = eng::Director::getInstance();
    for (auto _ : state) director->step(kFrame);
    report(state, nodes);
}
BENCHMARK(BM_FrameUpdate)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The whole frame but the GL calls: timers, actions, and the visit queuing every quad.
void BM_FrameUpdateAndVisit(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    const int nodes = int(state.range(0));
    Screen screen(nodes);
    QueueOnlyRenderer renderer;
    eng::Director* director = eng::Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) director->step(kFrame);
    report(state, nodes);
}
BENCHMARK(BM_FrameUpdateAndVisit)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same frame drawn for real on the headless context, waiting for the GPU (llvmpipe on CI).
void BM_FrameWithDrawing(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    const int nodes = int(state.range(0));
    Screen screen(nodes);
    eng::Renderer renderer;
    eng::Director* director = eng::Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) {
        director->step(kFrame);
        glFinish();
    }
    report(state, nodes);
    state.counters["draw_calls"] = renderer.getDrawCallCount();
}
BENCHMARK(BM_FrameWithDrawing)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
