// The game in the browser: the same start as the desktop program, then one step of the game per browser
// frame, driven by the browser (emscripten_set_main_loop), never by a loop of our own.
//
// The page (page/ink-parlour-page.js) has mounted the save folder from the browser's storage and loaded
// the first data package before main runs; it passes location.search as the one argument.

#include "DesktopHost.h"
#include "DesktopOptions.h"
#include "FrameDispatch.h"
#include "WebPage.h"
#include "WebQuery.h"
#include "WindowInput.h"
#include "WindowSize.h"

#include "app/GameApplication.h"
#include "drawing/TattooGallery.h"

#include "engine/platform/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Renderer.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Trace.h"
#include "engine/platform/UrlOpener.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
constexpr float kDesignWidth = 768, kDesignHeight = 1024;
// Where the page puts things: the data packages unpack under /assets, the save folder is the browser's.
constexpr const char* kAssetDir = "/assets";
constexpr const char* kSaveDir = "/save";

struct WebGame {
    DesktopOptions options;
    int stepsPerFrame = 1;
    std::unique_ptr<eng::GLContext> context;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<DesktopHost> host;
    eng::Application* app = nullptr;
    WindowInput windowInput{kDesignWidth, kDesignHeight};
#ifdef INK_HAVE_AUTOPLAY
    std::shared_ptr<PlayerBot> bot;
    bool botReported = false;
#endif
    // Input that came while data was still arriving: played once it is all there, so a tap is not lost.
    FrameInput held;
    bool saveDue = false;
    std::vector<std::string> downloads;
    bool inBackground = false;
    bool drewFirstFrame = false;
    double last = 0;
};

WebGame* g_game = nullptr;

void onTrace(const std::string& line) {
    WebGame& g = *g_game;
#ifdef INK_HAVE_AUTOPLAY
    if (g.bot) g.bot->onTrace(line);
#endif
    if (g.options.trace) WebPage::log(line);
    const TraceEffect effect = traceEffect(line);
    g.saveDue = g.saveDue || effect.save;
    if (!effect.download.empty()) g.downloads.push_back(effect.download);
    if (effect.mainScreen) WebPage::mainScreenShown();
}

std::unique_ptr<eng::AudioBackend> makeAudio() {
    if (auto mixer = eng::SdlAudioBackend::create()) return mixer;
    eng::Log::debug("audio", "playing without sound");
    auto recording = std::make_unique<eng::RecordingAudioBackend>();
    recording->setMomentSource([] { return eng::Clock::monotonicSeconds(); });
    return recording;
}

// The page lays the canvas out (3:4, with bars); the window follows its box, and SDL gives the drawing
// buffer the screen's pixel density.
void followCanvasBox(SDL_Window* window) {
    int cssWidth = 0, cssHeight = 0, width = 0, height = 0;
    WebPage::canvasSize(cssWidth, cssHeight);
    SDL_GetWindowSize(window, &width, &height);
    if (cssWidth > 0 && cssHeight > 0 && (cssWidth != width || cssHeight != height))
        SDL_SetWindowSize(window, cssWidth, cssHeight);
}

FrameInput gatherInput(WebGame& g, bool& playerActed) {
    SDL_Window* window = g.context->getWindow();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const double designAspect = kDesignWidth / kDesignHeight;
    g.windowInput.setViewArea(fittedArea(ww, wh, designAspect));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A page goes to the background when its tab is hidden, not when it loses the keyboard's focus: a
        // player beside another window, a second tab of the game opened, still sees it play.
        const bool focus = e.type == SDL_WINDOWEVENT &&
                           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        if (focus) continue;
        g.windowInput.handle(e, ww, wh);
        playerActed = playerActed || playerActs(e);
    }
    const int change = g.windowInput.takeBackgroundChange();
    if (change != 0) g.inBackground = change == 1;
    eng::Director* director = eng::Director::getInstance();
    if (change == 1) {
        g.windowInput.releaseFingers();
        g.held = FrameInput{};
        director->getEventDispatcher()->cancelAllTouches();
        if (g.app) g.app->applicationDidEnterBackground();
    } else if (change == -1 && g.app) {
        g.app->applicationWillEnterForeground();
    }
    return g.windowInput.takeFrame();
}

#ifdef INK_HAVE_AUTOPLAY
void reportBotDone(WebGame& g) {
    if (!g.bot || g.botReported || !(g.bot->isFinished() || g.bot->handedBack())) return;
    g.botReported = true;
    WebPage::log("autoplay done");
}
#endif

void drawStep(WebGame& g, double dt, bool draw) {
    eng::Director* director = eng::Director::getInstance();
    const int fbw = g.context->getFramebufferWidth(), fbh = g.context->getFramebufferHeight();
    const ViewArea area = fittedArea(fbw, fbh, kDesignWidth / kDesignHeight);
    director->setFramePixelSize(static_cast<float>(area.width), static_cast<float>(area.height));
    g.renderer->setViewportOffset(area.x, fbh - area.y - area.height);
    g.renderer->setViewportSize(area.width, area.height);
    g.renderer->setDesignSize(director->getWinSize());
    if (draw && !(area == ViewArea{0, 0, fbw, fbh})) {
        glViewport(0, 0, fbw, fbh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    director->setRenderer(draw ? g.renderer.get() : nullptr);
    director->step(static_cast<float>(dt));
}

void frame() {
    const double began = emscripten_get_now();
    WebGame& g = *g_game;
    followCanvasBox(g.context->getWindow());
    bool playerActed = false;
    FrameInput input = gatherInput(g, playerActed);
    const bool dataReady = WebPage::allDataArrived();

    const double now = emscripten_get_now() / 1000.0;
    const bool fixed = g.options.fixedStep || g.stepsPerFrame > 1;
    const double dt = fixed ? kFixedStep : std::clamp(now - g.last, 0.0, 0.1);
    g.last = now;

    for (int step = 0; step < g.stepsPerFrame; ++step) {
        FrameInput stepInput;
        if (step == 0) stepInput = std::move(input);
        // Until the data is all there the game shows what it has and keeps the player's input for later.
        if (!dataReady) {
            append(g.held, std::move(stepInput));
            drawStep(g, dt, !g.inBackground);
            break;
        }
        FrameInput ready = std::move(g.held);
        g.held = FrameInput{};
        append(ready, std::move(stepInput));
#ifdef INK_HAVE_AUTOPLAY
        // The bot's fingers go in before the player's: when the player takes over, the bot's are lifted first.
        if (g.bot && !g.bot->isFinished() && !g.bot->handedBack()) {
            const bool takeOver = playerActed && step == 0;
            FrameInput fromBot = botFrame(takeOver ? g.bot->handBack() : g.bot->nextFrame(dt));
            if (takeOver) eng::Log::debug("autoplay", "the player takes over");
            append(fromBot, std::move(ready));
            ready = std::move(fromBot);
        }
#endif
        dispatchFrame(ready);
        drawStep(g, dt, !g.inBackground && step == g.stepsPerFrame - 1);
#ifdef INK_HAVE_AUTOPLAY
        reportBotDone(g);
#endif
    }
    if (!g.inBackground) g.context->swapBuffers();

    if (g.saveDue) {
        g.saveDue = false;
        WebPage::writeSaveThrough();
    }
    for (const std::string& name : g.downloads)
        WebPage::offerDownload(TattooGallery::Folder() + "/" + name, name);
    g.downloads.clear();
    WebPage::frameDone(emscripten_get_now() - began);
    if (!g.drewFirstFrame && !g.inBackground) {
        g.drewFirstFrame = true;
        WebPage::running();
    }
}

int fail(const std::string& message) {
    WebPage::fatal(message);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    WebQuery query = parseWebQuery(argc > 1 ? argv[1] : "");
    if (!query.error.empty()) return fail(query.error);
    auto* game = new WebGame;  // lives as long as the page
    g_game = game;
    std::vector<const char*> args;
    for (const std::string& a : query.arguments) args.push_back(a.c_str());
    std::string error;
    if (!parseDesktopOptions(static_cast<int>(args.size()), args.data(), game->options, error)) return fail(error);
    game->stepsPerFrame = query.stepsPerFrame;
    const DesktopOptions& opt = game->options;

#ifdef INK_HAVE_AUTOPLAY
    if (opt.autoplayLevels > 0)
        game->bot = std::make_shared<PlayerBot>(opt.autoplayLevels, [](const std::string& line) { WebPage::log(line); },
                                                opt.seed.value_or(1));
#endif
    // The page copies the save to the browser's storage when the trace says it changed, so the trace is
    // always on; only trace=1 puts it on the console.
    eng::Trace::setSink(onTrace);
    if (opt.seed)
        eng::Random::seed(*opt.seed);
    else
        eng::Random::seedFromEntropy();
    const bool fixed = opt.fixedStep || query.stepsPerFrame > 1;
    eng::Clock::setMode(fixed ? eng::Clock::Mode::Stepped : eng::Clock::Mode::Real);
    if (opt.now) eng::Clock::setWallTime(*opt.now);

    eng::FileUtils::getInstance()->addSearchPath(kAssetDir);
    eng::KeyValueStore::getInstance()->open(kSaveDir);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return fail(std::string("SDL: ") + SDL_GetError());
    eng::AudioEngine::getInstance()->setBackend(makeAudio());
    eng::UrlOpener::getInstance()->setMode(eng::UrlOpener::Mode::Launch);

    DesktopHost::Options hostOptions;
    hostOptions.videoFails = opt.videoFail;
    // No quit handler: a page cannot close itself, so the back key on the main screen asks nothing and
    // leaves the player where they are.
    game->host = std::make_unique<DesktopHost>(hostOptions);
    eng::Host::set(game->host.get());

    ink_parlour_app_init(nullptr);
    game->app = eng::Application::getInstance();
    if (game->app) game->app->initGLContextAttrs();
    int width = 0, height = 0;
    WebPage::canvasSize(width, height);
    if (width <= 0 || height <= 0) width = 600, height = 800;
    game->context = eng::GLContext::createWindow("Ink Parlour", width, height, eng::Application::getGLSurfaceFormat());
    if (!game->context) return fail(std::string("this browser gives the page no WebGL: ") + SDL_GetError());
    game->context->makeCurrent();
    game->renderer = std::make_unique<eng::Renderer>();
    eng::Director* director = eng::Director::getInstance();
    director->setFramePixelSize(static_cast<float>(game->context->getFramebufferWidth()),
                                static_cast<float>(game->context->getFramebufferHeight()));
    director->setRenderer(game->renderer.get());
    director->setOpenGLView(game->context.get());
    if (!game->app || !game->app->applicationDidFinishLaunching()) return fail("the game did not start");

    game->last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
