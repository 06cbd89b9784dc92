// The SDL2_mixer backend with real MP3 files, encoded here with LAME, on SDL's dummy audio driver.

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/audio/SdlAudioBackend.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <SDL_mixer.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

using eng::SdlAudioBackend;

namespace {

// The dummy driver plays in real time, and the checks expect an effect started a moment ago to be playing
// still: the tone outlasts any stall of a loaded machine (a sanitizer build at full parallelism) by far.
constexpr double kToneSeconds = 30.0;

bool writeToneMp3(const std::string& path, double seconds) {
    const int rate = 44100;
    std::vector<short> pcm(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    lame_t lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, rate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), nullptr, static_cast<int>(pcm.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    int tail = n >= 0 ? lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n) : -1;
    lame_close(lame);
    if (n < 0 || tail < 0) return false;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), n + tail);
    return true;
}

class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setSink([](const std::string&, const std::string&) {});
        ASSERT_TRUE(writeToneMp3(dir.file("tone.mp3"), kToneSeconds));
        std::ofstream(dir.file("broken.mp3"), std::ios::binary) << "ID3 but nothing after it";
        backend = SdlAudioBackend::create();
        ASSERT_NE(backend, nullptr) << "SDL2_mixer could not open the (dummy) audio device";
    }
    void TearDown() override {
        backend.reset();
        eng::Log::setSink(nullptr);
    }

    testing_support::TempDir dir;
    std::unique_ptr<SdlAudioBackend> backend;
};

} // namespace

TEST_F(SdlAudioBackendTest, DecodesAndPlaysMp3Effects) {
    backend->playEffect(1, "tone.mp3", dir.file("tone.mp3"), false, 1, 0, 1);
    backend->playEffect(2, "tone.mp3", dir.file("tone.mp3"), true, 1, 0.5f, 0.5f);
    EXPECT_TRUE(backend->isEffectPlaying(1));
    EXPECT_TRUE(backend->isEffectPlaying(2));
    EXPECT_EQ(backend->getCachedEffectCount(), 1u); // decoded once
    backend->stopEffect(1);
    EXPECT_FALSE(backend->isEffectPlaying(1));
    EXPECT_TRUE(backend->isEffectPlaying(2));
    backend->stopAllEffects();
    EXPECT_FALSE(backend->isEffectPlaying(2));
}

// The mixer cannot change pitch: another pitch plays a resampled copy, shorter and higher above 1. The
// tone's zero crossings stay as many while its length changes, so its frequency goes up by the pitch.
TEST_F(SdlAudioBackendTest, PitchPlaysAResampledCopy) {
    auto measure = [&](float pitch) {
        const Mix_Chunk* sound = backend->getPlayedSound(dir.file("tone.mp3"), pitch);
        EXPECT_NE(sound, nullptr);
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const auto* samples = reinterpret_cast<const Sint16*>(sound->abuf);
        size_t frames = sound->alen / (2u * channels), crossings = 0;
        for (size_t i = 1; i < frames; ++i)
            crossings += (samples[(i - 1) * channels] < 0) != (samples[i * channels] < 0);
        return std::pair<size_t, size_t>{frames, crossings};
    };
    auto [frames, crossings] = measure(1.0f);
    ASSERT_GT(frames, static_cast<size_t>(44100 * (kToneSeconds - 1))); // the whole 440 Hz tone
    for (float pitch : {2.0f, 0.5f, 1.25f}) {
        SCOPED_TRACE(pitch);
        auto [f, c] = measure(pitch);
        EXPECT_NEAR(static_cast<double>(f), frames / pitch, 2.0);
        EXPECT_NEAR(static_cast<double>(c), static_cast<double>(crossings), crossings * 0.03); // the quiet start and end of the MP3 add a few
    }
    EXPECT_EQ(backend->getPlayedSound(dir.file("tone.mp3"), 1.0f), backend->getPlayedSound(dir.file("tone.mp3"), 1.001f));
    backend->playEffect(1, "tone.mp3", dir.file("tone.mp3"), false, 2.0f, 0, 1);
    EXPECT_TRUE(backend->isEffectPlaying(1));
    EXPECT_EQ(backend->getCachedEffectCount(), 1u); // decoded once, whatever the pitch
}

// A freed mixer channel is reused by the next effect; the stale id must not reach it.
TEST_F(SdlAudioBackendTest, StaleIdDoesNotStopTheEffectOnItsChannel) {
    backend->playEffect(10, "tone.mp3", dir.file("tone.mp3"), false, 1, 0, 1);
    backend->stopEffect(10);
    backend->playEffect(11, "tone.mp3", dir.file("tone.mp3"), false, 1, 0, 1);
    backend->stopEffect(10);
    EXPECT_TRUE(backend->isEffectPlaying(11));
}

TEST_F(SdlAudioBackendTest, ManyEffectsAtOnceAllGetAChannel) {
    for (unsigned id = 1; id <= 40; ++id) backend->playEffect(id, "tone.mp3", dir.file("tone.mp3"), true, 1, 0, 1);
    for (unsigned id = 1; id <= 40; ++id) EXPECT_TRUE(backend->isEffectPlaying(id)) << id;
}

TEST_F(SdlAudioBackendTest, MissingOrUndecodableFilesPlayNothing) {
    backend->playEffect(1, "absent.mp3", "", false, 1, 0, 1);
    backend->playEffect(2, "broken.mp3", dir.file("broken.mp3"), false, 1, 0, 1);
    EXPECT_FALSE(backend->isEffectPlaying(1));
    EXPECT_FALSE(backend->isEffectPlaying(2));
    backend->stopEffect(1);
    backend->playMusic("broken.mp3", dir.file("broken.mp3"), true);
    EXPECT_FALSE(backend->isMusicPlaying());
}

TEST_F(SdlAudioBackendTest, MusicPlaysPausesAndIsReplaced) {
    backend->playMusic("tone.mp3", dir.file("tone.mp3"), true);
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->playMusic("absent.mp3", "", true);
    EXPECT_FALSE(backend->isMusicPlaying());
}

// Through the engine: a missing file still yields an id and the real device stays quiet.
TEST_F(SdlAudioBackendTest, EngineWithTheMixerHandlesMissingFiles) {
    auto* audio = eng::AudioEngine::getInstance();
    auto saved = eng::FileUtils::getInstance()->getSearchPaths();
    eng::FileUtils::getInstance()->setSearchPaths({dir.path()});
    audio->setBackend(std::move(backend));
    unsigned missing = audio->playEffect("not here.mp3");
    unsigned tone = audio->playEffect("tone.mp3");
    EXPECT_NE(missing, 0u);
    EXPECT_FALSE(audio->isEffectPlaying(missing));
    EXPECT_TRUE(audio->isEffectPlaying(tone));
    audio->useRecordingBackend();
    eng::FileUtils::getInstance()->setSearchPaths(saved);
}

// A sound the game plays again and again (the tap) that is missing or empty is named once in the log,
// not at every tap; an empty file reaches the real decoder, which refuses it.
TEST_F(SdlAudioBackendTest, MissingAndEmptySoundsAreEachLoggedOnce) {
    std::vector<std::string> lines;
    eng::Log::forgetOnce();
    eng::Log::setSink([&](const std::string& tag, const std::string& text) { lines.push_back(tag + ": " + text); });
    std::ofstream(dir.file("empty.mp3"), std::ios::binary).flush();
    auto* audio = eng::AudioEngine::getInstance();
    auto saved = eng::FileUtils::getInstance()->getSearchPaths();
    eng::FileUtils::getInstance()->setSearchPaths({dir.path()});
    audio->setBackend(std::move(backend));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(audio->isEffectPlaying(audio->playEffect("empty.mp3")));
        EXPECT_FALSE(audio->isEffectPlaying(audio->playEffect("gone.mp3")));
        audio->playBackgroundMusic("empty.mp3");
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    }
    audio->useRecordingBackend();
    eng::FileUtils::getInstance()->setSearchPaths(saved);
    auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("audio: missing sound gone.mp3"), 1);
    // Once as an effect and once as music: the two decoders each refuse it once.
    EXPECT_EQ(count("audio: cannot decode " + dir.file("empty.mp3")), 2);
}
