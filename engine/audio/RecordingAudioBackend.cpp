/*
 * Imitates a sound device in memory: each playback or volume call is appended to a log with its
 * moment, and a small model of what would be sounding is updated with it. The queries read that
 * log or the model, and clearing the log leaves the model alone. Public methods take the mutex
 * themselves and the private helper relies on it being held, so public methods must not call one
 * another.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <filesystem>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Whether a real device could play the file: there is one, and it is not empty. An empty file is what a
// decoder refuses at once, so it is named in the log as the real backends name it, once.
bool playable(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // Only a size read as 0 makes a file unplayable; when the size cannot be read, ec is set
    // instead of an exception being thrown and the file counts as playable.
    if (std::filesystem::file_size(path, ec) != 0 || ec) return true;
    Log::debugOnce("audio", "cannot decode " + path + ": empty file");
    return false;
}

} // namespace

void RecordingAudioBackend::setMoment(double seconds) {
    std::lock_guard lock(mutex_);
    moment_ = seconds;
}

void RecordingAudioBackend::setMomentSource(std::function<double()> source) {
    std::lock_guard lock(mutex_);
    momentSource_ = std::move(source);
}

// The caller must hold mutex_. The reference points into calls_ and is valid only until the next
// append or clear, so callers fill in the remaining fields at once.
RecordingAudioBackend::Call& RecordingAudioBackend::record(Op op) {
    Call c;
    c.op = op;
    // A source takes precedence over the value from setMoment. It runs with mutex_ held, so it
    // must not call back into this object, or it would deadlock.
    c.moment = momentSource_ ? momentSource_() : moment_;
    calls_.push_back(c);
    return calls_.back();
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::getCalls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::getCalls(Op op) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

void RecordingAudioBackend::clearCalls() {
    std::lock_guard lock(mutex_);
    // Effects, music, volumes and the preload list stay as they are, so an effect started before
    // the clearing is still reported as playing.
    calls_.clear();
}

std::vector<unsigned> RecordingAudioBackend::getPlayingEffects() const {
    std::lock_guard lock(mutex_);
    std::vector<unsigned> ids;
    // The map is ordered by id, so the ids come out ascending; paused effects are included.
    for (const auto& [id, paused] : playing_) ids.push_back(id);
    return ids;
}

bool RecordingAudioBackend::isEffectPaused(unsigned id) const {
    std::lock_guard lock(mutex_);
    auto it = playing_.find(id);
    // An unknown or stopped id counts as not paused.
    return it != playing_.end() && it->second;
}

std::string RecordingAudioBackend::getMusicFile() const {
    std::lock_guard lock(mutex_);
    return music_;
}

bool RecordingAudioBackend::isMusicPaused() const {
    std::lock_guard lock(mutex_);
    return musicPaused_;
}

float RecordingAudioBackend::getEffectsVolume() const {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
}

float RecordingAudioBackend::getMusicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

void RecordingAudioBackend::preloadEffect(const std::string& file, const std::string&) {
    std::lock_guard lock(mutex_);
    preloaded_.push_back(file);
}

std::vector<std::string> RecordingAudioBackend::getPreloadedEffects() const {
    std::lock_guard lock(mutex_);
    return preloaded_;
}

void RecordingAudioBackend::playEffect(unsigned id, const std::string& file, const std::string& path, bool loop,
                                       float pitch, float pan, float gain) {
    std::lock_guard lock(mutex_);
    Call& c = record(Op::PlayEffect);
    c.id = id;
    c.file = file;
    c.found = playable(path);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    // A sound that cannot play is still logged, with found false, but never enters the playing
    // set.
    if (c.found) playing_[id] = false;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    record(Op::StopEffect).id = id;
    // Erasing an id that is not there does nothing, though the call is logged all the same.
    playing_.erase(id);
}

void RecordingAudioBackend::stopAllEffects() {
    std::lock_guard lock(mutex_);
    record(Op::StopAllEffects);
    playing_.clear();
}

void RecordingAudioBackend::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    record(Op::PauseAllEffects);
    // Touches only effects already started; one played after this enters unpaused.
    for (auto& entry : playing_) entry.second = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    record(Op::ResumeAllEffects);
    for (auto& entry : playing_) entry.second = false;
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    record(Op::EffectsVolume).volume = volume;
    effectsVolume_ = volume;
}

bool RecordingAudioBackend::isEffectPlaying(unsigned id) const {
    std::lock_guard lock(mutex_);
    // A paused effect still counts as playing, whereas isMusicPlaying is false for a paused tune.
    return playing_.count(id) != 0;
}

void RecordingAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    std::lock_guard lock(mutex_);
    Call& c = record(Op::PlayMusic);
    c.file = file;
    c.found = playable(path);
    c.loop = loop;
    // An unplayable tune leaves the name empty, so the previous tune is gone as well.
    music_ = c.found ? file : std::string();
    musicPaused_ = false;
}

void RecordingAudioBackend::stopMusic() {
    std::lock_guard lock(mutex_);
    record(Op::StopMusic);
    music_.clear();
    musicPaused_ = false;
}

void RecordingAudioBackend::pauseMusic() {
    std::lock_guard lock(mutex_);
    record(Op::PauseMusic);
    // With no tune there is nothing to pause, so the flag is never set while music_ is empty.
    if (!music_.empty()) musicPaused_ = true;
}

void RecordingAudioBackend::resumeMusic() {
    std::lock_guard lock(mutex_);
    record(Op::ResumeMusic);
    musicPaused_ = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    record(Op::MusicVolume).volume = volume;
    musicVolume_ = volume;
}

bool RecordingAudioBackend::isMusicPlaying() const {
    std::lock_guard lock(mutex_);
    return !music_.empty() && !musicPaused_;
}

} // namespace eng
