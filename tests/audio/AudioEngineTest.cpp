/*
 * Drives the AudioEngine singleton against a backend that records calls instead of making sound,
 * then checks both what reached that backend and what the engine wrote to the trace. The fixture
 * gives each test a temporary directory of dummy files as the only search path, full volumes, a
 * fresh recording and an empty trace. Since engine, file search paths and trace sink are shared by
 * the whole process, whatever a test changes there lasts until the fixture resets it.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Trace.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using eng::AudioEngine;
using eng::RecordingAudioBackend;
using Op = RecordingAudioBackend::Op;

namespace {

// The recording backend only needs the files to exist; their content is not decoded.
class AudioEngineTest : public ::testing::Test {
protected:
    // The search paths are read before they are replaced, so TearDown can put them back. Volumes
    // outlive a backend, so a test that muted the engine would otherwise leave the next one
    // silent.
    void SetUp() override {
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        for (const char* name : {"common tap.mp3", "voice1.mp3", "voice2.mp3", "menu.mp3", "level.mp3"})
            std::ofstream(dir.file(name)) << "sound";
        eng::FileUtils::getInstance()->setSearchPaths({dir.path()});
        audio().setEffectsVolume(1);
        audio().setBackgroundMusicVolume(1);
        rec = audio().useRecordingBackend();
        eng::Trace::setSink([this](const std::string& l) { trace.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must go before the fixture is destroyed.
        eng::Trace::setSink(nullptr);
        audio().useRecordingBackend();
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }
    static AudioEngine& audio() { return *AudioEngine::getInstance(); }

    testing_support::TempDir dir;
    std::vector<std::string> savedPaths;
    // Not owned here. A test that installs another backend must go on with the pointer that call
    // returns.
    RecordingAudioBackend* rec = nullptr;
    std::vector<std::string> trace;
};

} // namespace

// The game keeps the id of its last voice line and stops it before starting the next, so only one
// plays at a time; stopping an id again later must not cut whatever plays now.
TEST_F(AudioEngineTest, StopBeforePlayKeepsOneVoiceAtATime) {
    unsigned first = audio().playEffect("voice1.mp3");
    unsigned tap = audio().playEffect("common tap.mp3");
    audio().stopEffect(first);
    unsigned second = audio().playEffect("voice2.mp3");

    ASSERT_NE(first, 0u);
    EXPECT_NE(second, first);
    auto calls = rec->getCalls();
    // Play, play, stop, play: the stop is at index 2 and the second voice at index 3.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].op, Op::StopEffect);
    EXPECT_EQ(calls[2].id, first);
    EXPECT_EQ(calls[3].op, Op::PlayEffect);
    EXPECT_EQ(calls[3].id, second);
    EXPECT_EQ(calls[3].file, "voice2.mp3");
    EXPECT_EQ(rec->getPlayingEffects(), (std::vector<unsigned>{tap, second}));

    // Neither id matches a playing effect, so both the tap and the second voice must survive.
    audio().stopEffect(first); // stale
    audio().stopEffect(0);     // the id before any sound was played
    EXPECT_TRUE(audio().isEffectPlaying(second));
    EXPECT_TRUE(audio().isEffectPlaying(tap));
    EXPECT_EQ(trace, (std::vector<std::string>{"sfx voice1.mp3", "sfx common tap.mp3", "sfx voice2.mp3"}));
}

TEST_F(AudioEngineTest, MissingFilePlaysNothingButGetsAnId) {
    unsigned a = audio().playEffect("no such sound.mp3", true);
    unsigned b = audio().playEffect("no such sound.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio().isEffectPlaying(a));
    audio().stopEffect(a);
    // The missing file is still passed on to the backend, marked as not found, so both attempts
    // are recorded although nothing plays.
    auto plays = rec->getCalls(Op::PlayEffect);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].found);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(rec->getPlayingEffects().empty());
    EXPECT_EQ(trace.front(), "sfx no such sound.mp3");
}

TEST_F(AudioEngineTest, PlayArgumentsAreKeptWithinRange) {
    // After the loop flag come pitch, pan and gain: 9 is cut to 2, -3 raised to -1, and 1.5 cut to
    // 1.
    audio().playEffect("voice1.mp3", false, 9.0f, -3.0f, 1.5f);
    auto c = rec->getCalls(Op::PlayEffect).at(0);
    EXPECT_EQ(c.pitch, 2.0f);
    EXPECT_EQ(c.pan, -1.0f);
    EXPECT_EQ(c.gain, 1.0f);
}

TEST_F(AudioEngineTest, PauseAndResumeAllEffects) {
    unsigned a = audio().playEffect("voice1.mp3", true);
    audio().pauseAllEffects();
    EXPECT_TRUE(rec->isEffectPaused(a));
    audio().resumeAllEffects();
    EXPECT_FALSE(rec->isEffectPaused(a));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(a));
}

TEST_F(AudioEngineTest, NewTuneReplacesTheOld) {
    audio().playBackgroundMusic("menu.mp3");
    EXPECT_EQ(rec->getMusicFile(), "menu.mp3");
    // No loop argument was given, so music loops by default.
    EXPECT_TRUE(rec->getCalls(Op::PlayMusic).at(0).loop);
    audio().playBackgroundMusic("level.mp3");
    EXPECT_EQ(rec->getMusicFile(), "level.mp3");
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("missing tune.mp3"); // the old one stops all the same
    EXPECT_EQ(rec->getMusicFile(), "");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Pausing and resuming leave no trace line; the missing tune leaves two, its request first and
    // then the log entry.
    EXPECT_EQ(trace, (std::vector<std::string>{"music menu.mp3", "music level.mp3", "music missing tune.mp3",
                                               "log audio missing sound missing tune.mp3"}));
}

// Sound switches and going to the background work by volume, which outlives a change of backend.
TEST_F(AudioEngineTest, VolumesAreClampedAndCarriedToANewBackend) {
    audio().setEffectsVolume(0.0f);
    audio().setBackgroundMusicVolume(7.0f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(rec->getEffectsVolume(), 0.0f);
    // Zero differs from the 1 that SetUp sets, so the new backend can only pass by receiving the
    // engine's current volumes.
    audio().setBackgroundMusicVolume(0.0f);
    RecordingAudioBackend* fresh = audio().useRecordingBackend();
    EXPECT_EQ(fresh->getEffectsVolume(), 0.0f);
    EXPECT_EQ(fresh->getMusicVolume(), 0.0f);
    // The carried volumes are state, not recorded calls.
    EXPECT_TRUE(fresh->getCalls().empty());
}
