#include "DesktopProgram.h"

#include "DemoLayer.h"
#include "DemoOverNote.h"
#include "DesktopOptions.h"
#include "DesktopPaths.h"
#include "FrameDispatch.h"
#include "FrameInput.h"
#include "InputScript.h"
#include "MemoryTuning.h"
#include "ScriptPlayer.h"
#include "WindowFrame.h"
#include "WindowInput.h"
#include "WindowShape.h"
#include "WindowSize.h"

#if __has_include("DesktopHost.h")
#include "DesktopHost.h"
#define INK_HAVE_DESKTOP_HOST 1
#endif

#include "engine/platform/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Trace.h"
#include "engine/platform/UrlOpener.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <unistd.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

// The game library's start-up hook; absent when the program is built without the game.
extern "C" void ink_parlour_app_init(JNIEnv* env) __attribute__((weak));
// Where the game keeps the pictures of finished tattoos, and the wait for the last ones to be written;
// absent without the game.
extern "C" void ink_parlour_set_gallery_dir(const char* dir) __attribute__((weak));
// A weak function that is not linked in has a null address, which is why each of these three is
// tested before it is called.
extern "C" void ink_parlour_finish_gallery() __attribute__((weak));

namespace {

// Also the pace at which a script is played, whatever the real frame time is.
constexpr double kFixedStep = 1.0 / 60.0;
constexpr float kDesignWidth = 768, kDesignHeight = 1024;

// Set by the signal handler and read once per frame, so Ctrl+C still goes through the shutdown
// after the loop.
std::atomic<bool> interrupted{false};

// The first interrupt ends the run after its frame, as quitting does. A second one ends the program at
// once: a program stuck outside its frame loop (a display that never shows the window) still stops.
void onSignal(int sig) {
    if (interrupted.exchange(true)) _exit(128 + sig);
}

// Returns the code it is given, so a caller can report and leave in one statement.
int fail(int code, const std::string& message) {
    std::fprintf(stderr, "ink-parlour: %s\n", message.c_str());
    return code;
}

bool hasDisplay() {
    // A variable that is set but empty counts as not set.
    auto set = [](const char* v) { return std::getenv(v) && std::getenv(v)[0]; };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

WindowSize screenFittedWindowSize() {
    SDL_Rect usable{0, 0, 0, 0};
    // A failed query is turned into a 0 by 0 area, so defaultWindowSize never sees half-filled
    // bounds.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    return defaultWindowSize(usable.w, usable.h);
}

// Reads the game's part of the frame just drawn (`area`, y from the top) from the framebuffer of height
// `framebufferHeight` and writes it as an opaque PNG, top row first.
bool saveScreenshot(ViewArea area, int framebufferHeight, const std::string& path) {
    const int width = area.width, height = area.height;
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom. With a framebuffer 1000 high, an area at y 50 that is
    // 800 high starts at row 1000 - 50 - 800 = 150.
    glReadPixels(area.x, framebufferHeight - area.y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) return false;
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // The last row read is the top of the picture, so it is copied to row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + (height - 1 - y) * row, row, flipped.begin() + y * row);
    // Alpha is each fourth byte, at 3, 7, 11 and so on. What blending left there would make parts
    // of the PNG see-through.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    eng::Image* image = new eng::Image();
    bool ok = image->initWithRawData(flipped.data(), width, height) && image->saveToFile(path);
    image->release();
    return ok;
}

void askSize(SDL_Window* window, std::optional<WindowSize> size) {
    // An empty size means that the window is to stay as it is.
    if (size) SDL_SetWindowSize(window, size->width, size->height);
}

// F11: full screen on the whole display (the game keeps its aspect, bars fill the rest), and back.
void toggleFullScreen(SDL_Window* window, WindowShape& shape) {
    const bool full = shape.isFullScreen();
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        eng::Log::debug("desktop", std::string("cannot change to full screen: ") + SDL_GetError());
        return;
    }
    askSize(window, shape.setFullScreen(!full));
    if (full && shape.isMaximised()) SDL_MaximizeWindow(window);
    eng::Log::debug("desktop", full ? "full screen off" : "full screen on");
}

// F12: the frame just drawn goes into the player's pictures folder, under a name no other shot has.
void saveScreenshotToPictures(ViewArea area, int framebufferHeight) {
    const std::string folder = screenshotFolder();
    const std::string path = folder.empty() ? std::string() : claimScreenshotFile(folder, std::time(nullptr));
    if (path.empty() || !saveScreenshot(area, framebufferHeight, path)) {
        // The claimed name is already an empty file on disk, which must not stay behind when the
        // picture cannot be written.
        if (!path.empty()) std::filesystem::remove(path);
        eng::Log::debug("desktop", "cannot save a screenshot in " + (folder.empty() ? std::string("the pictures folder") : folder));
        return;
    }
    eng::Log::debug("desktop", "screenshot saved as " + path);
}

// The game's icon on the window, from the assets; the window keeps the desktop's default without it.
void setWindowIcon(SDL_Window* window) {
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename("icons/128x128/ink-parlour.png");
    eng::Image* icon = new eng::Image();
    if (!path.empty() && icon->initWithImageFile(path)) {
        // The surface uses the icon's pixels in place, four bytes each, without a copy. It has to
        // be freed before the icon is released.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->getData(), icon->getWidth(), icon->getHeight(),
                                                                  32, icon->getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    icon->release();
}

// Falls back to the recording backend when no mixer can be opened, so a machine without sound
// still runs the game. Recorded sounds get their times from the engine's clock.
std::unique_ptr<eng::AudioBackend> makeAudio(bool headless) {
    if (!headless) {
        if (auto mixer = eng::SdlAudioBackend::create()) return mixer;
        eng::Log::debug("audio", "playing without sound");
    }
    auto recording = std::make_unique<eng::RecordingAudioBackend>();
    recording->setMomentSource([] { return eng::Clock::monotonicSeconds(); });
    return recording;
}

} // namespace

int runDesktopProgram(int argc, const char* const* argv) {
    tuneAllocator();
    // Everything the command line names is checked before anything is created or written.
    DesktopOptions opt;
    std::string error;
    if (!parseDesktopOptions(argc, argv, opt, error)) return fail(2, error + "\n" + desktopUsage());
    if (opt.help || opt.version) {
        std::fputs((opt.help ? desktopUsage() : desktopVersionLine() + "\n").c_str(), stdout);
        return 0;
    }
    std::optional<ScriptPlayer> player;
    if (!opt.scriptFile.empty()) {
        InputScript script;
        if (!InputScript::load(opt.scriptFile, script, error)) return fail(2, error);
        player.emplace(std::move(script), kFixedStep);
    }
    std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    if (dataDir.empty()) return fail(2, "no place for the save: set XDG_DATA_HOME or HOME, or pass --data-dir");
    std::error_code ec;
    if (!opt.assetsDir.empty() && !std::filesystem::is_directory(opt.assetsDir, ec))
        return fail(2, "no assets folder at \"" + opt.assetsDir + "\"");
    if (!opt.headless && !hasDisplay())
        return fail(1, "no display: run with --headless, or under xvfb-run (e.g. xvfb-run ./play)");
    // A save folder that cannot be one is said at once; a run that quietly kept its save in memory would
    // lose the player's progress at its end.
    std::error_code dataEc;
    if (std::filesystem::exists(dataDir, dataEc) && !std::filesystem::is_directory(dataDir, dataEc))
        return fail(2, "the save folder \"" + dataDir + "\" is a file, not a folder");
    if (!std::filesystem::is_directory(dataDir, dataEc) && !std::filesystem::create_directories(dataDir, dataEc))
        return fail(2, "cannot make the save folder \"" + dataDir + "\": " + dataEc.message());
    // A folder that can be read but not written (a read-only disk) is played from: the save says once that
    // it cannot keep the progress, and writes it when the folder can be written again.
    if (access(dataDir.c_str(), R_OK | X_OK) != 0)
        return fail(2, "the save folder \"" + dataDir + "\" cannot be read: " + std::strerror(errno));

#ifdef INK_HAVE_AUTOPLAY
    std::shared_ptr<PlayerBot> bot;
    if (opt.autoplayLevels > 0)
        bot = std::make_shared<PlayerBot>(opt.autoplayLevels, [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }, opt.seed.value_or(1));
#else
    if (opt.autoplayLevels > 0) return fail(2, "--autoplay needs the game, and this program was built without it");
#endif

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (opt.trace) std::setvbuf(stdout, nullptr, _IOLBF, 0);
#ifdef INK_HAVE_AUTOPLAY
    // The bot follows the game through the trace, whether or not it is printed.
    if (opt.trace || bot)
        eng::Trace::setSink([trace = opt.trace, bot](const std::string& line) {
            if (bot) bot->onTrace(line);
            if (!trace) return;
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
        });
#else
    if (opt.trace)
        eng::Trace::setSink([](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
        });
#endif
    if (opt.seed)
        eng::Random::seed(*opt.seed);
    else
        eng::Random::seedFromEntropy();
    eng::Clock::setMode(opt.fixedStep ? eng::Clock::Mode::Stepped : eng::Clock::Mode::Real);
    if (opt.now) eng::Clock::setWallTime(*opt.now);

    auto* files = eng::FileUtils::getInstance();
    if (!opt.assetsDir.empty()) {
        files->addSearchPath(opt.assetsDir);
    } else {
        for (const std::string& dir : defaultAssetDirs())
            if (std::filesystem::is_directory(dir, ec)) {
                files->addSearchPath(dir);
                break;
            }
        if (files->getSearchPaths().empty()) eng::Log::debug("desktop", "no assets found; pass --assets DIR");
    }
    eng::KeyValueStore::getInstance()->open(dataDir);
    eng::AudioEngine::getInstance()->setBackend(makeAudio(opt.headless));
    eng::UrlOpener::getInstance()->setMode(opt.headless ? eng::UrlOpener::Mode::Record : eng::UrlOpener::Mode::Launch);

    bool quit = false;
#ifdef INK_HAVE_DESKTOP_HOST
    DesktopHost::Options hostOptions;
    hostOptions.videoFails = opt.videoFail;
    hostOptions.quit = [&quit] { quit = true; };
    DesktopHost host(hostOptions);
    eng::Host::set(&host);
#endif

    // The bot's run keeps a picture of every finished tattoo where its screenshots are asked for.
    std::string galleryDir = opt.galleryDir;
    if (galleryDir.empty() && opt.autoplayLevels > 0 && opt.screenshotDirGiven) galleryDir = opt.screenshotDir;
    if (ink_parlour_set_gallery_dir && !galleryDir.empty()) ink_parlour_set_gallery_dir(galleryDir.c_str());
    if (ink_parlour_app_init) ink_parlour_app_init(nullptr);
    eng::Application* app = eng::Application::getInstance();
    if (app) app->initGLContextAttrs();
    const eng::GLSurfaceFormat format = eng::Application::getGLSurfaceFormat();

    int width = opt.windowWidth, height = opt.windowHeight;
    std::unique_ptr<eng::GLContext> context;
    if (opt.headless) {
        if (width == 0) width = static_cast<int>(kDesignWidth), height = static_cast<int>(kDesignHeight);
        context = eng::GLContext::createHeadless(width, height, format);
        if (!context) return fail(1, "cannot create an off-screen GLES 2 context (Mesa's EGL surfaceless platform)");
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(1, std::string("no display (") + SDL_GetError() +
                               "): run with --headless, or under xvfb-run (e.g. xvfb-run ./play)");
        if (width == 0) {
            WindowSize fitted = screenFittedWindowSize();
            width = fitted.width;
            height = fitted.height;
        }
        context = eng::GLContext::createWindow("Ink Parlour", width, height, format);
        if (!context) return fail(1, std::string("cannot open a GLES 2 window: ") + SDL_GetError());
        setWindowIcon(context->getWindow());
    }
    const double aspect = static_cast<double>(width) / height;
    const double designAspect = kDesignWidth / kDesignHeight;
    context->makeCurrent();

    eng::Director* director = eng::Director::getInstance();
    eng::Renderer renderer;
    director->setFramePixelSize(static_cast<float>(context->getFramebufferWidth()),
                                static_cast<float>(context->getFramebufferHeight()));
    director->setRenderer(&renderer);
    director->setOpenGLView(context.get());
    giveBackFreedMemoryOnSceneChanges(*director);

    if (app) {
        if (!app->applicationDidFinishLaunching()) quit = true;
    } else {
        director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::EXACT_FIT);
        if (eng::Scene* demo = DemoLayer::createScene()) director->runWithScene(demo);
    }

    WindowInput windowInput(kDesignWidth, kDesignHeight);
    std::filesystem::path shotDir(opt.screenshotDir);
    int exitCode = 0;
    long frame = 0;
    WindowSize windowSize{width, height};
    if (SDL_Window* window = context->getWindow()) SDL_GetWindowSize(window, &windowSize.width, &windowSize.height);
    WindowShape shape(windowSize, aspect);
    if (SDL_Window* window = context->getWindow()) {
        SDL_SetWindowMinimumSize(window, std::max(16, width / 3), std::max(16, height / 3));
    }
    bool inBackground = false;
    [[maybe_unused]] bool demoOver = false;
    DemoOverNote demoOverNote;
    // Frame lengths for the long window run: a line each, and whether the frame changed the scene (the
    // frames around a scene change load the next screen and may take longer).
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameTimes(
        opt.frameTimesFile.empty() ? nullptr : std::fopen(opt.frameTimesFile.c_str(), "w"), &std::fclose);
    if (!opt.frameTimesFile.empty() && !frameTimes)
        eng::Log::debug("desktop", "cannot write the frame times to " + opt.frameTimesFile);
    auto last = std::chrono::steady_clock::now();
    auto frameEnd = last;
    double lastStep = kFixedStep;
    while (!quit && !interrupted) {
        const auto frameStart = std::chrono::steady_clock::now();
        FrameInput input;
        bool screenshotAsked = false;
        [[maybe_unused]] bool playerActed = false;
        if (SDL_Window* window = context->getWindow()) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            windowInput.setViewArea(fittedArea(ww, wh, designAspect));
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) quit = true;
                followWindowEvent(window, shape, e);
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ww = e.window.data1;
                    wh = e.window.data2;
                    windowInput.setViewArea(fittedArea(ww, wh, designAspect));
                }
                if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) toggleFullScreen(window, shape);
                if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F12) screenshotAsked = true;
                windowInput.handle(e, ww, wh);
#ifdef INK_HAVE_AUTOPLAY
                playerActed = playerActed || playerActs(e);
#endif
            }
            int change = windowInput.takeBackgroundChange();
            if (change != 0) inBackground = change == 1;
            if (change == 1) {
                windowInput.releaseFingers();
                director->getEventDispatcher()->cancelAllTouches();
                if (app) app->applicationDidEnterBackground();
            } else if (change == -1 && app) {
                app->applicationWillEnterForeground();
            }
            input = windowInput.takeFrame();
        }
#ifdef INK_HAVE_AUTOPLAY
        // The bot's fingers go in before the player's: when the player takes over, the bot's are lifted first.
        if (bot && !bot->isFinished() && !bot->handedBack()) {
            FrameInput fromBot = botFrame(playerActed ? bot->handBack() : bot->nextFrame(lastStep));
            if (playerActed) eng::Log::debug("autoplay", "the player takes over");
            append(fromBot, std::move(input));
            input = std::move(fromBot);
        }
#endif
        if (player) append(input, player->nextFrame());
        dispatchFrame(input);

        auto now = std::chrono::steady_clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        double dt = opt.fixedStep ? kFixedStep : std::clamp(elapsed, 0.0, 0.1);
        lastStep = dt;

        int fbw = context->getFramebufferWidth(), fbh = context->getFramebufferHeight();
        // A window of another shape than the game's (full screen) shows the game centred, with bars.
        const ViewArea area = context->getWindow() ? fittedArea(fbw, fbh, designAspect) : ViewArea{0, 0, fbw, fbh};
        // Drawing is most of a headless frame's cost; a scripted run may skip the frames nobody sees.
        const bool draw = !(opt.headless && opt.drawShotsOnly) || !input.shots.empty();
        layOutFrame(*director, renderer, area, fbw, fbh, draw && !(area == ViewArea{0, 0, fbw, fbh}));
#ifdef INK_HAVE_AUTOPLAY
        // Where the run goes on after the demo (a window; headless, up to --frames) the game is the
        // player's once the demo has played its levels, and a note says so.
        if (bot && bot->isFinished() && (!opt.headless || opt.frames) && !demoOver) {
            demoOver = true;
            eng::Log::debug("autoplay", "the demo is over: the game is the player's");
            demoOverNote.show();
        }
#endif
        demoOverNote.step(static_cast<float>(dt), director->getRunningScene());
        director->setRenderer(draw ? &renderer : nullptr);
        const eng::Scene* sceneBefore = director->getRunningScene();
        const size_t depthBefore = director->getSceneStackSize();
        director->step(static_cast<float>(dt));
        const bool sceneChanged =
            director->getRunningScene() != sceneBefore || director->getSceneStackSize() != depthBefore;

        for (const std::string& name : input.shots) {
            std::filesystem::create_directories(shotDir, ec);
            std::string path = (shotDir / name).string();
            if (!saveScreenshot(area, fbh, path)) {
                eng::Log::debug("desktop", "cannot write the screenshot " + path);
                exitCode = 1;
            }
        }
        if (screenshotAsked) saveScreenshotToPictures(area, fbh);
        // In the background the game draws nothing, and showing an undrawn buffer would flash garbage.
        if (!inBackground) context->swapBuffers();

        // A window is paced to 60 frames a second even where the swap does not wait for the screen (a
        // minimised window, a virtual display), so it never spins a core; headless runs never sleep.
        if (context->getWindow()) {
            auto spent = std::chrono::steady_clock::now() - frameStart;
            auto budget = std::chrono::microseconds(16667);
            if (spent < budget)
                SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(budget - spent).count()));
        }

        if (frameTimes) {
            const auto end = std::chrono::steady_clock::now();
            std::fprintf(frameTimes.get(), "%.2f %d\n", std::chrono::duration<double, std::milli>(end - frameEnd).count(),
                         sceneChanged ? 1 : 0);
            frameEnd = end;
        }
        ++frame;
        if (input.quit || director->isEnding()) quit = true;
        if (opt.frames && frame >= *opt.frames) quit = true;
        if (opt.headless && player && player->isFinished() && !opt.frames) quit = true;
#ifdef INK_HAVE_AUTOPLAY
        // Headless, the run ends with the bot (or at --frames); in a window the game is the player's from
        // then on.
        if (bot && bot->isFinished() && opt.headless && !opt.frames) quit = true;
#endif
    }
#ifdef INK_HAVE_AUTOPLAY
    if (bot && bot->gaveUp()) exitCode = 3;
#endif

    // A tattoo finished just before the end is still written, and traced, before the trace closes.
    if (ink_parlour_finish_gallery) ink_parlour_finish_gallery();
    demoOverNote.hide();
    eng::Director::destroyInstance();
#ifdef INK_HAVE_DESKTOP_HOST
    eng::Host::set(nullptr);
#endif
    eng::AudioEngine::getInstance()->useRecordingBackend();
    eng::KeyValueStore::getInstance()->close();
    context.reset();
    if (!opt.headless) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    eng::Trace::setSink(nullptr);
    return exitCode;
}
