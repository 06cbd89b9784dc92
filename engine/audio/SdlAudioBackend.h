#pragma once
// Plays effects and music through SDL2_mixer (MP3 decoded by the mixer's own decoder). The mixer has no
// pitch control, so an effect at another pitch plays a resampled copy of its sound.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudioBackend : public AudioBackend {
public:
    // Null when no audio device can be opened (the caller keeps a silent backend then).
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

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

    // Decoded effects kept for reuse (tests check a file is decoded once).
    size_t getCachedEffectCount() const { return chunks_.size(); }
    // The sound an effect of that file plays at that pitch, in the device's format (null when the file
    // cannot be decoded).
    const Mix_Chunk* getPlayedSound(const std::string& path, float pitch) { return chunkFor(path, pitch); }

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Chunk* chunkFor(const std::string& path, float pitch);
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);

    std::map<std::string, Mix_Chunk*> chunks_;
    // Resampled copies, by file and pitch in hundredths.
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitched_;
    // Which effect id owns each mixer channel, so a stale id never stops the effect that reused it.
    std::vector<unsigned> channelIds_;
    std::vector<float> channelGains_;
    Mix_Music* music_ = nullptr;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

} // namespace eng
