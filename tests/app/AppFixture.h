/*
 * Lets a test run the game by hand: SetUp installs the stepped clock, the recording audio and the
 * trace sink, the test moves time with stepFrames or stepUntil, and then it reads what gathered in
 * audio_ and trace_. Derived fixtures extend SetUp and TearDown and must call the ones here, since
 * nothing else opens or closes the store and the director.
 */
#pragma once
// A fresh game process for each test: its own save in a scratch directory, a recording audio backend,
// the game clock stepped by the director, a new director, and the launch values of every global.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "app/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/store/KeyValueStore.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Trace.h"

class AppFixture : public ::testing::Test {
protected:
    // Summed frames miss a round second by a rounding error, which stepUntil absorbs with its 1e-6
    // margin instead of taking one frame too many.
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override
    {
        ASSERT_FALSE(dir_.path().empty());
        ASSERT_TRUE(eng::KeyValueStore::getInstance()->open(dir_.path()));
        audio_ = eng::AudioEngine::getInstance()->useRecordingBackend();
        // Calls are stamped by the same clock as start_, so a call's moment minus start_ is its
        // time within the test.
        audio_->setMomentSource([] { return eng::Clock::monotonicSeconds(); });
        eng::AudioEngine::getInstance()->setEffectsVolume(1.0f);
        eng::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
        eng::Clock::setMode(eng::Clock::Mode::Stepped);
        setNow("2026-12-23 10:00:00");
        eng::FileUtils::getInstance()->setSearchPaths({dir_.path()});
        ResetGameGlobals();
        eng::Trace::setSink([this](const std::string& line) { trace_.push_back(line); });
        start_ = eng::Clock::monotonicSeconds();
    }

    void TearDown() override
    {
        // The sink captures this fixture, so it has to go before trace_ does.
        eng::Trace::setSink({});
        eng::Director::destroyInstance();
        eng::KeyValueStore::getInstance()->close();
        eng::Clock::reset();
    }

    static void setNow(const std::string& when)
    {
        std::time_t t = 0;
        ASSERT_TRUE(eng::Clock::parseLocalTime(when, t));
        eng::Clock::setWallTime(t);
    }

    static void stepFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kStep);
    }

    // Steps until `seconds` of game time have passed since the test started.
    void stepUntil(double seconds)
    {
        while (eng::Clock::monotonicSeconds() - start_ < seconds - 1e-6) eng::Director::getInstance()->step(kStep);
    }

    double elapsed() const { return eng::Clock::monotonicSeconds() - start_; }

    std::vector<std::string> traceLinesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the start of the line, so a prefix
        // found further in does not count.
        for (const auto& line : trace_)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    eng::KeyValueStore& store() { return *eng::KeyValueStore::getInstance(); }

    testing_support::TempDir dir_;
    eng::RecordingAudioBackend* audio_ = nullptr;
    std::vector<std::string> trace_;
    double start_ = 0;
};
