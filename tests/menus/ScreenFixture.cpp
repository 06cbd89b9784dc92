/*
 * Runs game screens inside the test process, with a headless GL context, a stepped clock, a
 * temporary save and an audio backend that records calls. Tests start a scene, then send touches
 * straight to the event dispatcher and move time on by whole frames. Nearly all of this state sits
 * in process-wide singletons, so SetUp puts them in a known state and TearDown undoes it before
 * the next test.
 */
#include "ScreenFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Label.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"

namespace {
// Seconds per frame; Advance counts with the same 60 frames a second, so the two must change
// together.
constexpr float kStep = 1.0f / 60.0f;
}

void ScreenFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ink-screens-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) dataDir_ = made;
    gl_ = eng::GLContext::createHeadless(768, 1024);
    // A failed assertion here skips the test body, but GoogleTest still calls TearDown.
    ASSERT_TRUE(gl_) << "no headless GL context";
    gl_->makeCurrent();

    // Game time, wall clock included, moves only with the frames, so a second boundary of the real
    // clock can never fall between a test's set-up and what it reads.
    eng::Clock::setMode(eng::Clock::Mode::Stepped);
    std::time_t start = 0;
    ASSERT_TRUE(eng::Clock::parseLocalTime("2026-03-14 10:20:30", start));
    eng::Clock::setWallTime(start);

    auto* director = eng::Director::getInstance();
    // Frame and design size are equal, so one design unit is one pixel and touches and screenshots
    // share a scale.
    director->setFramePixelSize(768, 1024);
    director->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::EXACT_FIT);
    eng::FileUtils::getInstance()->setSearchPaths({INK_ASSET_DIR});
    ASSERT_TRUE(eng::KeyValueStore::getInstance()->open(dataDir_));
    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    // The engine takes ownership two lines down, so this pointer holds only until the backend is
    // replaced in TearDown.
    audio_ = backend.get();
    eng::AudioEngine::getInstance()->setBackend(std::move(backend));
    eng::AudioEngine::getInstance()->setEffectsVolume(1);
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(1);
    eng::Random::seed(7);
    eng::Log::setSink(
        [this](const std::string& tag, const std::string& text) { logLines_.push_back(tag + " " + text); });

    // The reset comes first so that the launch values below are not overwritten by it.
    ResetGameGlobals();
    // What the launch sets for every screen.
    isIphone5 = true;
    BtnScaleY = 0.95f;
    I5_Height = 130;
}

void ScreenFixture::TearDown() {
    // The director goes first, while the GL context, store and audio backend its scene may use
    // still exist.
    eng::Director::destroyInstance();
    // Cached pictures belong to this test's GL context: the next test's context must load its own.
    eng::TextureCache::destroyInstance();
    eng::Clock::reset();
    // The sink captured this fixture, so it must be gone before the fixture is.
    eng::Log::setSink(nullptr);
    eng::KeyValueStore::getInstance()->close();
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
    audio_ = nullptr;
    // Cached textures belong to this context: a cache carried into the next test's context would hand out
    // names that there mean other pictures.
    eng::TextureCache::destroyInstance();
    gl_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

// The assertion leaves only this method; the calling test goes on.
void ScreenFixture::Run(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    eng::Director::getInstance()->runWithScene(scene);
    Frames(1);
}

void ScreenFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->step(kStep);
}

void ScreenFixture::Advance(float seconds) {
    // Rounds to the nearest frame: 0.01 s is 0.6 frames and runs one, 0.005 s is 0.3 and runs
    // none.
    Frames(static_cast<int>(seconds * 60.0f + 0.5f));
}

// Takes screen coordinates as they are, so callers squeeze y themselves, unlike the script's Tap.
// Press and release fall in the same frame, and each touch gets a new finger id.
void ScreenFixture::Tap(float x, float y) {
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    const int finger = nextFinger_++;
    events->dispatchTouches(eng::TouchPhase::BEGAN, {{finger, eng::Vec2{x, y}}});
    events->dispatchTouches(eng::TouchPhase::ENDED, {{finger, eng::Vec2{x, y}}});
    Frames(1);
}

void ScreenFixture::Drag(float x0, float y0, float x1, float y1, int frames) {
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    const int finger = nextFinger_++;
    events->dispatchTouches(eng::TouchPhase::BEGAN, {{finger, eng::Vec2{x0, y0}}});
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
        // Runs from 1/frames to exactly 1: a drag from x 600 to 200 in 4 frames moves to 500, 400,
        // 300 and 200. The cast avoids integer division, which would give 0 until the last step.
        const float t = static_cast<float>(i) / frames;
        events->dispatchTouches(eng::TouchPhase::MOVED, {{finger, eng::Vec2{x0 + (x1 - x0) * t, y0 + (y1 - y0) * t}}});
        Frames(1);
    }
    events->dispatchTouches(eng::TouchPhase::ENDED, {{finger, eng::Vec2{x1, y1}}});
    Frames(1);
}

eng::Scene* ScreenFixture::running() const {
    return eng::Director::getInstance()->getRunningScene();
}

int ScreenFixture::EffectsPlayed(const std::string& file) const {
    int n = 0;
    for (const auto& call : audio_->getCalls(eng::RecordingAudioBackend::Op::PlayEffect)) n += call.file == file;
    return n;
}

eng::Label* ScreenFixture::FindLabel(eng::Node* root, const std::string& text) {
    return Find<eng::Label>(root, [&](eng::Label* l) { return l->getString() == text; });
}

screenpixels::Screenshot ScreenFixture::Shot(const std::string& name) {
    screenpixels::Screenshot shot = screenpixels::Capture();
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // caller gets the shot even when it is invalid.
    EXPECT_TRUE(shot.valid()) << "no screenshot for " << name;
    if (const char* dir = std::getenv("INK_MENU_SHOTS"); dir && *dir) shot.save(std::string(dir) + "/" + name);
    return shot;
}
