/*
 * Plays effects on SDL2_mixer channels and music on its separate music stream. An effect's file is
 * decoded once and cached, a resampled copy is made and cached for another pitch, and the result
 * goes to a free channel. Two vectors parallel to the mixer's channels remember each channel's
 * effect id and gain; they must grow together with the mixer's table. The factory opens the device
 * and the destructor closes it after freeing the sounds.
 */
#include "engine/audio/SdlAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Adding 0.5 rounds to the nearest step: with a mixer maximum of 128, 0.3 gives 38.9 and so 38.
int mixerVolume(float v) { return std::clamp(static_cast<int>(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME); }

// A copy of 16-bit device samples played `pitch` times as fast (higher and shorter above 1), by linear
// interpolation between neighbouring frames. Null when the device does not mix 16-bit samples.
Mix_Chunk* resampled(const Mix_Chunk* source, double pitch) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || SDL_AUDIO_BITSIZE(format) != 16 || channels <= 0)
        return nullptr;
    const auto* in = reinterpret_cast<const Sint16*>(source->abuf);
    // A frame holds one 2-byte sample per channel, so 4000 bytes of stereo are 1000 frames.
    const size_t frames = source->alen / (2u * static_cast<size_t>(channels));
    if (frames == 0) return nullptr;
    // Counts the steps of size pitch that fit between the first and last frame, plus the first:
    // 1000 frames at pitch 2 give 499 + 1 = 500, the last read at position 998.
    const size_t outFrames = static_cast<size_t>((frames - 1) / pitch) + 1;
    // Both blocks come from SDL's allocator because Mix_FreeChunk releases them with SDL's own
    // free.
    auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * channels * sizeof(Sint16)));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!out || !chunk) {
        SDL_free(out);
        SDL_free(chunk);
        return nullptr;
    }
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * pitch;
        // Clamping both indices keeps reads inside the source; at the very end the last frame is
        // its own neighbour. For i = 3 at pitch 1.5 the position is 4.5, which mixes frames 4 and
        // 5 equally.
        const size_t a = std::min(static_cast<size_t>(at), frames - 1);
        const size_t b = std::min(a + 1, frames - 1);
        const double t = at - static_cast<double>(a);
        for (int c = 0; c < channels; ++c) {
            const double v = in[a * channels + c] * (1.0 - t) + in[b * channels + c] * t;
            out[i * channels + c] = static_cast<Sint16>(std::lround(v));
        }
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the samples with the chunk
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = static_cast<Uint32>(outFrames * channels * sizeof(Sint16));
    chunk->volume = source->volume;
    return chunk;
}
} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::debug("audio", std::string("no audio: ") + SDL_GetError());
        return nullptr;
    }
    // Not fatal: without MP3 support the device can still play other formats.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        Log::debug("audio", std::string("no MP3 decoder: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::debug("audio", std::string("cannot open the audio device: ") + Mix_GetError());
        // The destructor does not run on this path, so what was started above is undone here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    int channels = Mix_AllocateChannels(kInitialChannels);
    // Sized by the count the mixer actually granted. Id 0 marks a channel without an owner, which
    // works because real ids are never 0.
    backend->channelIds_.assign(channels, 0);
    backend->channelGains_.assign(channels, 1.0f);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops before any sound is freed, and the sounds are freed before the device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    // This map holds only resampled copies, never a base sound from chunks_, so no chunk is freed
    // twice.
    for (auto& [key, chunk] : pitched_) Mix_FreeChunk(chunk);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        // Failures are not cached: each later request tries to decode again, but the message
        // appears once.
        Log::debugOnce("audio", "cannot decode " + path + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path, float pitch) {
    Mix_Chunk* base = chunkFor(path);
    // Rounding to hundredths limits the number of copies: 1.004 becomes 100 and uses the base
    // sound, while 1.256 becomes 126 and is resampled at 1.26.
    const int hundredths = static_cast<int>(std::lround(pitch * 100.0f));
    if (!base || hundredths == 100) return base;
    auto key = std::make_pair(path, hundredths);
    auto it = pitched_.find(key);
    if (it != pitched_.end()) return it->second;
    Mix_Chunk* copy = resampled(base, hundredths / 100.0);
    if (!copy) {
        Log::debug("audio", "cannot change the pitch of " + path + "; playing it as it is");
        // The base is returned without being stored under the pitch key, which would make the
        // destructor free it twice.
        return base;
    }
    pitched_[key] = copy;
    return copy;
}

int SdlAudioBackend::channelOf(unsigned id) const {
    // Without this test, 0 would match the first channel that has no owner.
    if (id == 0) return -1;
    auto it = std::find(channelIds_.begin(), channelIds_.end(), id);
    return it == channelIds_.end() ? -1 : static_cast<int>(it - channelIds_.begin());
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    // Gain and overall volume multiply: 0.5 and 0.5 give 0.25, or 32 of 128.
    Mix_Volume(channel, mixerVolume(channelGains_[channel] * effectsVolume_));
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& file, const std::string& path, bool loop,
                                 float pitch, float pan, float gain) {
    (void)file;
    if (path.empty()) return;
    Mix_Chunk* chunk = chunkFor(path, pitch);
    if (!chunk) return;
    // A free channel is needed; the mixer grows its table on request, up to a sane limit.
    int channel = -1;
    for (int i = 0; i < static_cast<int>(channelIds_.size()); ++i) {
        // A channel whose effect ended by itself keeps the old id until it is reused here, so an
        // id in the table does not mean the channel is busy.
        if (!Mix_Playing(i) && !Mix_Paused(i)) {
            channel = i;
            break;
        }
    }
    if (channel < 0 && static_cast<int>(channelIds_.size()) < kMaxChannels) {
        channel = static_cast<int>(channelIds_.size());
        // Doubles the table, 16 to 32 and so on up to 256; the first new channel is the one taken.
        int count = Mix_AllocateChannels(static_cast<int>(channelIds_.size()) * 2);
        channelIds_.resize(count, 0);
        channelGains_.resize(count, 1.0f);
    }
    // With all channels busy at the limit, the new effect is dropped rather than cutting off
    // another.
    if (channel < 0) return;
    channelIds_[channel] = id;
    channelGains_[channel] = gain;
    applyChannelVolume(channel);
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, and the centre gives
    // 255 on both.
    Uint8 left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan));
    Uint8 right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(channel, left, right);
    // The count is of extra repeats: -1 loops for ever, 0 plays once. If the start fails, the id
    // gives up the channel.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) channelIds_[channel] = 0;
}

void SdlAudioBackend::preloadEffect(const std::string&, const std::string& path) {
    // Only the base sound is prepared; the first play at another pitch still has to resample it.
    if (!path.empty()) chunkFor(path);
}

void SdlAudioBackend::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelIds_[channel] = 0;
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

void SdlAudioBackend::pauseAllEffects() { Mix_Pause(-1); }

void SdlAudioBackend::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // Each channel's own gain is kept apart from the overall volume, so raising the volume from 0
    // restores the earlier balance.
    for (int i = 0; i < static_cast<int>(channelIds_.size()); ++i) applyChannelVolume(i);
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    (void)file;
    // Comes before the path check, so a missing tune still silences the old one.
    stopMusic();
    if (path.empty()) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        Log::debugOnce("audio", "cannot decode " + path + ": " + Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // Here the count is of whole plays, unlike for effects, so 1 means once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) Log::debug("audio", std::string("music: ") + Mix_GetError());
}

void SdlAudioBackend::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    // Cleared so that neither a second stop nor the destructor frees the music again.
    music_ = nullptr;
}

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    Mix_VolumeMusic(mixerVolume(volume));
}

// The mixer reports paused music as playing, hence the separate test for a pause.
bool SdlAudioBackend::isMusicPlaying() const { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

} // namespace eng
