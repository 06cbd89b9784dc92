#pragma once
// What the audio engine asks of a sound device: the SDL2_mixer one plays, the recording one remembers.

#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // `file` is the name the game used, `path` where it was found (empty: not found, play nothing).
    // `id` is never 0 and never reused while the process runs.
    virtual void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch,
                            float pan, float gain) = 0;
    // Stopping an id that has ended or never played is harmless and touches no other effect.
    virtual void stopEffect(unsigned id) = 0;
    // Gets the effect ready to play (decoded, kept) so that its first play costs no more than later ones.
    virtual void preloadEffect(const std::string& file, const std::string& path) {
        (void)file;
        (void)path;
    }
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;

    // A new tune replaces the one playing, even when the new one cannot be found.
    virtual void playMusic(const std::string& file, const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() const = 0;
};

} // namespace eng
