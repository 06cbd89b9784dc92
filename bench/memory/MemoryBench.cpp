// Where the memory of a level goes. The player bot plays one level from a fresh save in-process, the way
// `ink-parlour --headless --draw-shots-only --autoplay 1` does (same start-up, same host, same allocator
// settings, nothing drawn), and after every frame the resident size, glibc's heap (in use and held) and
// the live texture storage are read and kept per screen: the highest figure while that screen was the
// running one. The whole process's peak resident size is the figure to hold against the level's budget.
//
//   build/release/bench/memory/memory_bench
//
// Counters are in MB. `SCREEN_rss` / `_heap` / `_held` / `_tex` per screen (the class name of its layer),
// `peak_rss` (getrusage), `peak_tex` (the most texture storage alive at once, atlas pages included),
// `frames`. One iteration: a level is one run of the program and its peak cannot be repeated in-process.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "DesktopHost.h"
#include "MemoryTuning.h"
#include "autoplay/PlayerBot.h"
#include "drawing/TattooGallery.h"
#include "engine/platform/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Random.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/base/Trace.h"
#include "app/GameApplication.h"

namespace {

constexpr double kMB = 1024.0 * 1024.0;
constexpr float kStep = 1.0f / 60.0f;

struct Figures {
    double rss = 0, heap = 0, held = 0, tex = 0;
    void keepHighest(const Figures& f) {
        rss = std::max(rss, f.rss);
        heap = std::max(heap, f.heap);
        held = std::max(held, f.held);
        tex = std::max(tex, f.tex);
    }
};

double textureBytes() {
    return double(eng::Texture2D::liveBytes()) +
           double(eng::AtlasPage::pageCount()) * eng::AtlasPage::kSize * eng::AtlasPage::kSize * 4;
}

Figures now() {
    Figures f;
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    f.rss = double(resident) * double(sysconf(_SC_PAGESIZE)) / kMB;
    const struct mallinfo2 mi = mallinfo2();
    f.heap = double(mi.uordblks + mi.hblkhd) / kMB;
    f.held = double(mi.arena + mi.hblkhd) / kMB;
    f.tex = textureBytes() / kMB;
    return f;
}

void feed(const std::vector<BotEvent>& events) {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (const BotEvent& e : events) {
        if (e.kind == BotEvent::Kind::Key) dispatcher->dispatchKey(e.key, e.pressed);
        else dispatcher->dispatchTouches(e.phase, e.points);
    }
}

void BM_LevelByTheBot(benchmark::State& state) {
    tuneAllocator();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ink-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        auto bot = std::make_shared<PlayerBot>(1, [](const std::string&) {}, 1);
        std::string screen = "start";
        bool popped = false;  // the screen uncovered is named by the running scene, read after the step
        eng::Trace::setSink([bot, &screen, &popped](const std::string& line) {
            bot->onTrace(line);
            for (const char* verb : {"scene ", "push "})
                if (line.rfind(verb, 0) == 0) screen = line.substr(std::string(verb).size());
            if (line == "pop") popped = true;
        });
        eng::Random::seed(1);
        eng::Clock::setMode(eng::Clock::Mode::Stepped);
        eng::FileUtils::getInstance()->addSearchPath(INK_ASSET_DIR);
        eng::KeyValueStore::getInstance()->open((dir / "save").string());
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
        DesktopHost host(DesktopHost::Options{});
        eng::Host::set(&host);
        ink_parlour_set_gallery_dir((dir / "gallery").string().c_str());

        ink_parlour_app_init(nullptr);
        eng::Application* app = eng::Application::getInstance();
        if (app) app->initGLContextAttrs();
        auto context = eng::GLContext::createHeadless(768, 1024, eng::Application::getGLSurfaceFormat());
        if (!app || !context || !context->makeCurrent()) {
            state.SkipWithError("no game or no GL");
            return;
        }
        eng::Director* director = eng::Director::getInstance();
        director->setFramePixelSize(768, 1024);
        director->setOpenGLView(context.get());
        eng::Renderer renderer;
        director->setRenderer(&renderer);
        // As the program does, timed: what handing freed memory back costs at a scene change.
        double trimMs = 0, trimMaxMs = 0;
        director->setSceneChangedCallback([&] {
            const auto start = std::chrono::steady_clock::now();
            giveBackFreedMemory();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            trimMs += ms;
            trimMaxMs = std::max(trimMaxMs, ms);
        });
        eng::Texture2D::resetPeakBytes();
        double peakTex = textureBytes();
        std::map<std::string, Figures> byScreen;
        long frames = 0;
        if (app->applicationDidFinishLaunching()) {
            // Headless with --draw-shots-only: every frame is stepped, none is drawn.
            director->setRenderer(nullptr);
            while (!bot->isFinished() && !director->isEnding()) {
                feed(bot->nextFrame(kStep));
                director->step(kStep);
                ++frames;
                if (popped && director->getRunningScene()) screen = director->getRunningScene()->getScreenName();
                popped = false;
                byScreen[screen].keepHighest(now());
                peakTex = std::max(peakTex, double(eng::Texture2D::peakBytes()) +
                                                double(eng::AtlasPage::pageCount()) * eng::AtlasPage::kSize *
                                                    eng::AtlasPage::kSize * 4);
            }
        }
        if (bot->gaveUp()) state.SkipWithError("the player bot gave up");
        ink_parlour_finish_gallery();
        eng::Director::destroyInstance();
        eng::Host::set(nullptr);
        eng::KeyValueStore::getInstance()->close();
        context.reset();
        eng::Trace::setSink(nullptr);

        for (const auto& [name, f] : byScreen) {
            state.counters[name + "_rss"] = f.rss;
            state.counters[name + "_heap"] = f.heap;
            state.counters[name + "_held"] = f.held;
            state.counters[name + "_tex"] = f.tex;
        }
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_rss"] = double(usage.ru_maxrss) / 1024.0;
        state.counters["peak_tex"] = peakTex / kMB;
        state.counters["frames"] = double(frames);
        state.counters["trim_total_ms"] = trimMs;
        state.counters["trim_max_ms"] = trimMaxMs;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_LevelByTheBot)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
