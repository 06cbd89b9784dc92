/*
 * Forwards each sound request to the current backend under one mutex, so calls from several
 * threads reach it one at a time. Before forwarding it turns file names into paths, hands out
 * effect ids and brings numbers into range. The volumes are kept here as well as in the backend,
 * which lets a replacement backend start at the same levels.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Trace.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {
// NaN is the only value unequal to itself, and std::clamp would let it through; here it becomes
// the lower bound, so a NaN pitch turns into 0.5.
float clampf(float v, float lo, float hi) { return std::clamp(v != v ? lo : v, lo, hi); }
} // namespace

AudioEngine* AudioEngine::getInstance() {
    // Made once and never destroyed: a static object elsewhere may still reach it while the program exits.
    static AudioEngine* const engine = new AudioEngine();
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard lock(mutex_);
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    backend_ = std::move(backend);
    // A new backend starts with its own defaults, so the stored volumes are pushed before any
    // other call can reach it.
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

AudioBackend* AudioEngine::getBackend() const {
    std::lock_guard lock(mutex_);
    // The engine keeps ownership: the pointer dangles after the next setBackend, and calls made
    // through it bypass this mutex.
    return backend_.get();
}

RecordingAudioBackend* AudioEngine::useRecordingBackend() {
    auto recording = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* raw = recording.get();
    setBackend(std::move(recording));
    raw->clearCalls(); // the volume hand-over is not something the game did
    return raw;
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Trace::line("sfx " + file);
    // The lookup runs before the lock is taken, so a slow file search does not hold up other audio
    // calls.
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) Log::debugOnce("audio", "missing sound " + file);
    std::lock_guard lock(mutex_);
    unsigned id = nextId_++;
    // Unsigned overflow wraps to 0, which must not be handed out as an id, so the count goes on
    // from 1.
    if (nextId_ == 0) nextId_ = 1;
    backend_->playEffect(id, file, path, loop, clampf(pitch, 0.5f, 2.0f), clampf(pan, -1.0f, 1.0f),
                         clampf(gain, 0.0f, 1.0f));
    return id;
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // Unlike playEffect, a missing file is neither logged nor passed on to the backend.
    if (path.empty()) return;
    std::lock_guard lock(mutex_);
    backend_->preloadEffect(file, path);
}

void AudioEngine::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    std::lock_guard lock(mutex_);
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    backend_->resumeAllEffects();
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    std::lock_guard lock(mutex_);
    return backend_->isEffectPlaying(id);
}

namespace {
void traceVolume(const char* channel, float volume) {
    // Leaves early so that no text is formatted while tracing is off.
    if (!Trace::isEnabled()) return;
    char text[48];
    std::snprintf(text, sizeof text, "volume %s %g", channel, static_cast<double>(volume));
    Trace::line(text);
}
}  // namespace

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    // The clamped value is what gets stored, traced and sent, so after setting 1.5 the getter
    // returns 1.
    effectsVolume_ = clampf(volume, 0.0f, 1.0f);
    traceVolume("effects", effectsVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

float AudioEngine::getEffectsVolume() const {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::line("music " + file);
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) Log::debugOnce("audio", "missing sound " + file);
    std::lock_guard lock(mutex_);
    // Called even with an empty path, because the old tune must end when the new one is missing.
    backend_->playMusic(file, path, loop);
}

void AudioEngine::stopBackgroundMusic() {
    std::lock_guard lock(mutex_);
    backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard lock(mutex_);
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard lock(mutex_);
    backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard lock(mutex_);
    return backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    musicVolume_ = clampf(volume, 0.0f, 1.0f);
    traceVolume("music", musicVolume_);
    backend_->setMusicVolume(musicVolume_);
}

float AudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

} // namespace eng
