#include "app/GameApplication.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/GameState.h"
#include "app/SplashScreen.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace {

constexpr const char* kViewName = "AndroidSampleProject";
constexpr int kDesignWidth = 768, kDesignHeight = 1024;

constexpr int kItemKeyCount = 30;
constexpr int kSpineFirstKey = 1000;
// Only this library writes "SpineResetData", always as 1000; a larger value can only come from a damaged
// save, and must not turn the launch into millions of writes.
constexpr long long kSpineMaxKeys = 10000;

eng::KeyValueStore& store() { return *eng::KeyValueStore::getInstance(); }

void resetSkeletonCache()
{
    long long last = store().getInt(Key::SpineResetData, 0);
    if (last >= kSpineFirstKey) {
        last = std::min(last, kSpineFirstKey + kSpineMaxKeys - 1);
        for (long long k = kSpineFirstKey; k <= last; ++k) {
            std::string name = store().getString(std::to_string(k), "");
            saveBool(Key::SpineDataFlag(name), false);
        }
    }
    saveInt(Key::SpineIndex, 1);
    saveBool(Key::IsAppOpenFirsTime_Spine, false);
    saveInt(Key::SpineResetData, kSpineFirstKey);
}

void writeAdLayout()
{
    saveFloat(Key::AdScaleRatio, 1.0f);
    saveFloat(Key::Scale_Ratio, 1.0f);
    saveBool(Key::Ad_Gravity_Bottom, true);
}

// The video rewards of the items are good for one calendar day; only the day of the month is compared,
// so a launch exactly a month later keeps them.
void resetDailyItems()
{
    int today = eng::Clock::localNow().tm_mday;
    if (today == store().getInt(Key::CurrentDay, 0)) return;
    saveInt(Key::CurrentDay, today);
    for (int n = 1; n <= kItemKeyCount; ++n) saveBool(Key::Item(n), false);
}

void writeFirstInstallDefaults()
{
    if (store().getBool(Key::FirstInstall, false)) return;
    saveBool(Key::FirstInstall, true);
    saveInt(Key::GameCoin, 100);
    for (int category = 1; category <= 87; ++category) saveInt(Key::CategoryUnlock(category), 0);
}

bool hasDisplay()
{
    auto set = [](const char* name) { return std::getenv(name) && std::getenv(name)[0]; };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// A host that starts the game without a drawing surface gets one from the game itself: a window where
// there is a display, an off-screen surface otherwise, with its own renderer. It lives as long as the
// application that made it.
struct OwnView {
    std::unique_ptr<eng::GLContext> context;
    std::unique_ptr<eng::Renderer> renderer;
};
std::unique_ptr<OwnView> g_ownView;

void makeViewIfMissing()
{
    auto* director = eng::Director::getInstance();
    if (director->getOpenGLView()) return;
    const eng::GLSurfaceFormat format = eng::Application::getGLSurfaceFormat();

    auto view = std::make_unique<OwnView>();
    if (hasDisplay()) view->context = eng::GLContext::createWindow(kViewName, kDesignWidth, kDesignHeight, format);
    if (!view->context) view->context = eng::GLContext::createHeadless(kDesignWidth, kDesignHeight, format);
    if (!view->context || !view->context->makeCurrent()) {
        eng::Log::debug("main", "no drawing surface for " + std::string(kViewName));
        return;
    }
    view->renderer = std::make_unique<eng::Renderer>();
    int width = view->context->getFramebufferWidth(), height = view->context->getFramebufferHeight();
    view->renderer->setViewportSize(width, height);
    view->renderer->setDesignSize(eng::Size(kDesignWidth, kDesignHeight));
    director->setFramePixelSize(static_cast<float>(width), static_cast<float>(height));
    director->setRenderer(view->renderer.get());
    director->setOpenGLView(view->context.get());
    g_ownView = std::move(view);
}

// After the view, so that at exit the application goes first and lets go of it.
std::unique_ptr<GameApplication> g_application;

}  // namespace

GameApplication::GameApplication() = default;

GameApplication::~GameApplication()
{
    if (!g_ownView) return;
    auto* director = eng::Director::peekInstance();
    if (director && director->getOpenGLView() == g_ownView->context.get()) {
        director->setOpenGLView(nullptr);
        director->setRenderer(nullptr);
    }
    g_ownView->context->makeCurrent();
    g_ownView->renderer.reset();
    g_ownView.reset();
}

extern "C" void ink_parlour_app_init(JNIEnv*)
{
    eng::Log::debug("main", "ink_parlour_app_init");
    // The old application goes first: the engine's "current application" is the one constructed last.
    g_application.reset();
    g_application = std::make_unique<GameApplication>();
}

extern "C" void ink_parlour_app_shutdown() { g_application.reset(); }

void GameApplication::initGLContextAttrs()
{
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    eng::Application::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching()
{
    makeViewIfMissing();
    resetSkeletonCache();
    writeAdLayout();

    isIphone5 = true;
    BtnScaleY = 0.95f;
    I5_Height = 130;

    resetDailyItems();
    writeFirstInstallDefaults();

    auto* director = eng::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::EXACT_FIT);
    // Pictures no screen on the stack shows go when the screen changes, not only when a job starts.
    director->setDropsUnusedTextures(true);
    director->runWithScene(SplashScreen::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground()
{
    eng::Director::getInstance()->stopAnimation();
    auto* audio = eng::AudioEngine::getInstance();
    audio->pauseAllEffects();
    audio->setEffectsVolume(0.0f);
    // The tune keeps playing silently, so it picks up where it is when the app returns.
    audio->setBackgroundMusicVolume(0.0f);
}

void GameApplication::applicationWillEnterForeground()
{
    eng::Director::getInstance()->startAnimation();
    auto* audio = eng::AudioEngine::getInstance();
    audio->resumeAllEffects();
    if (music == 1) audio->setBackgroundMusicVolume(1.0f);
    if (effects == 1) audio->setEffectsVolume(1.0f);
}
