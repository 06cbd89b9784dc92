#pragma once
// A silent audio backend that keeps every call with its id and moment, for tests and headless runs.

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace eng {

class RecordingAudioBackend : public AudioBackend {
public:
    enum class Op {
        PlayEffect, StopEffect, StopAllEffects, PauseAllEffects, ResumeAllEffects, EffectsVolume,
        PlayMusic, StopMusic, PauseMusic, ResumeMusic, MusicVolume
    };
    struct Call {
        Op op;
        unsigned id = 0;       // the effect's id (PlayEffect, StopEffect)
        std::string file;      // as the game named it (PlayEffect, PlayMusic)
        bool found = false;    // the file exists, so a real device would have played it
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        float volume = 1;      // EffectsVolume, MusicVolume
        double moment = 0;     // from the moment source
    };

    // Moments come from a settable value by default, or from a source such as the game clock.
    void setMoment(double seconds);
    void setMomentSource(std::function<double()> source);

    // Effects got ready ahead of their first play, in order (kept apart from the calls that sound).
    std::vector<std::string> getPreloadedEffects() const;
    std::vector<Call> getCalls() const;
    std::vector<Call> getCalls(Op op) const;
    void clearCalls();
    // Effects started, found and not yet stopped; without durations a one-shot effect counts as
    // playing until it is stopped.
    std::vector<unsigned> getPlayingEffects() const;
    bool isEffectPaused(unsigned id) const;
    std::string getMusicFile() const; // the tune playing or paused, empty when none
    bool isMusicPaused() const;
    float getEffectsVolume() const;
    float getMusicVolume() const;

    void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void preloadEffect(const std::string& file, const std::string& path) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    bool isEffectPlaying(unsigned id) const override;
    void playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

private:
    Call& record(Op op);

    mutable std::mutex mutex_;
    std::vector<std::string> preloaded_;
    std::function<double()> momentSource_;
    double moment_ = 0;
    std::vector<Call> calls_;
    std::map<unsigned, bool> playing_; // id -> paused
    std::string music_;
    bool musicPaused_ = false;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

} // namespace eng
