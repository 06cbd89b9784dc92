#pragma once
// Sound effects by file name and one background tune, played through a swappable backend.

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <mutex>
#include <string>

namespace eng {

class RecordingAudioBackend;

class AudioEngine {
public:
    // Starts with a recording backend (silent); the desktop program installs the SDL2_mixer one.
    static AudioEngine* getInstance();

    AudioEngine();
    ~AudioEngine();

    // Takes ownership; the volumes set so far carry over to the new backend. Null means recording.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const;
    // Installs a fresh recording backend and returns it (tests, headless runs).
    RecordingAudioBackend* useRecordingBackend();

    // Traces "sfx FILE". Always returns a new id, never 0, also for a file that does not exist (which
    // plays nothing). Pitch is kept between 0.5 and 2, pan between -1 and 1, gain between 0 and 1.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    // Decodes an effect ahead of its first play (a screen does it while it loads); a missing file is ignored.
    void preloadEffect(const std::string& file);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    bool isEffectPlaying(unsigned id) const;
    // 0 silences effects without stopping them; sound switches work this way.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

    // Traces "music FILE"; the new tune replaces the old.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    unsigned nextId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

} // namespace eng
