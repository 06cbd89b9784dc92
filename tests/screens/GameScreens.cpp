#include "GameScreens.h"

#include <unistd.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/GameState.h"
#include "app/SplashScreen.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "menus/MainLevelScreen.h"
#include "menus/MainScreen.h"
#include "menus/SubLevelScreen.h"
#include "selection/CategoryPopup.h"
#include "shop/PurchaseCoinPopup.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The first child of the running scene: the screen's own layer, where its popups go.
eng::Node* screenLayer(GameScreens& s) {
    eng::Scene* scene = s.running();
    return scene && !scene->getChildren().empty() ? scene->getChildren()[0] : nullptr;
}

}  // namespace

const std::vector<GameScreens::Screen>& GameScreens::all() {
    static const std::vector<Screen> screens = {
        {"splash",
         [](GameScreens& s) {
             s.run(SplashScreen::createScene());
             s.advance(0.5f);
         }},
        {"main",
         [](GameScreens& s) {
             s.run(MainScreen::createScene());
             s.advance(1.5f);
         }},
        {"season_spotlight",
         [](GameScreens& s) {
             // A first visit: the spotlight opens a second after the screen and fades in over 1.2 s.
             eng::KeyValueStore::getInstance()->setBool("isFirstTimeHintForSeason", false);
             s.run(MainLevelScreen::createScene());
             s.advance(2.5f);
         }},
        {"season_offer",
         [](GameScreens& s) {
             eng::KeyValueStore::getInstance()->setBool("isFirstTimeHintForSeason", true);
             s.run(MainLevelScreen::createScene());
             s.advance(1.0f);
             if (eng::Node* layer = screenLayer(s))
                 if (auto* offer = CategoryPopup::create()) layer->addChild(offer, 100);
             s.advance(1.5f);
         }},
        {"level",
         [](GameScreens& s) {
             s.run(SubLevelScreen::createScene());
             s.advance(2.0f);
         }},
        {"coin_shop_over_level",
         [](GameScreens& s) {
             s.run(SubLevelScreen::createScene());
             s.advance(1.0f);
             if (eng::Node* layer = screenLayer(s))
                 if (auto* shop = PurchaseCoinPopup::create()) layer->addChild(shop, 100);
             s.advance(1.5f);
         }},
    };
    return screens;
}

GameScreens::GameScreens() {
    gl_ = eng::GLContext::createHeadless(kWide, kHigh);
    if (gl_ && !gl_->makeCurrent()) gl_.reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "ink-screens-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) dataDir_ = made;
}

GameScreens::~GameScreens() {
    clear();
    eng::Director::destroyInstance();
    gl_.reset();
    std::error_code ignored;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
}

void GameScreens::clear() {
    eng::Director::destroyInstance();
    eng::Clock::reset();
    eng::Log::setSink(nullptr);
    eng::KeyValueStore::getInstance()->close();
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
}

void GameScreens::start() {
    clear();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
    std::filesystem::create_directories(dataDir_, ignored);
    // Game time, the wall clock included, moves only with the frames: the same screen every run.
    eng::Clock::setMode(eng::Clock::Mode::Stepped);
    std::time_t start = 0;
    eng::Clock::parseLocalTime("2026-03-14 10:20:30", start);
    eng::Clock::setWallTime(start);
    auto* director = eng::Director::getInstance();
    director->setFramePixelSize(kWide, kHigh);
    director->setDesignResolutionSize(kWide, kHigh, eng::ResolutionPolicy::EXACT_FIT);
    eng::FileUtils::getInstance()->setSearchPaths({INK_ASSET_DIR});
    eng::KeyValueStore::getInstance()->open(dataDir_);
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
    eng::Random::seed(7);
    eng::Log::setSink([](const std::string&, const std::string&) {});
    ResetGameGlobals();
    // What the launch sets for every screen.
    isIphone5 = true;
    BtnScaleY = 0.95f;
    I5_Height = 130;
}

bool GameScreens::show(const std::string& name) {
    const auto& screens = all();
    const auto it = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.name == name; });
    if (!ok() || it == screens.end()) return false;
    gl_->makeCurrent();
    start();
    it->show(*this);
    return running() != nullptr;
}

void GameScreens::run(eng::Scene* scene) {
    if (!scene) return;
    eng::Director::getInstance()->runWithScene(scene);
    advance(kStep);
}

void GameScreens::advance(float seconds) {
    const int frames = std::max(1, static_cast<int>(seconds * 60.0f + 0.5f));
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kStep);
}

eng::Scene* GameScreens::running() const {
    return eng::Director::getInstance()->getRunningScene();
}

void GameScreens::drawFrame(eng::Renderer& renderer, eng::Node* root) {
    renderer.beginFrame();
    if (!root) root = running();
    if (root) root->visit(renderer, eng::Mat4::IDENTITY, 0);
    renderer.endFrame();
    glFinish();
}

std::vector<uint8_t> GameScreens::readPixels() {
    std::vector<uint8_t> pixels(size_t(kWide) * kHigh * 4);
    glReadPixels(0, 0, kWide, kHigh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<uint8_t> topFirst(pixels.size());
    for (int row = 0; row < kHigh; ++row)
        std::copy_n(&pixels[size_t(kHigh - 1 - row) * kWide * 4], kWide * 4, &topFirst[size_t(row) * kWide * 4]);
    return topFirst;
}
