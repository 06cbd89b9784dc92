// Small synthesis toolkit for the game's effects and music: mono float buffers at one sample rate,
// a few oscillators, envelopes and filters. Everything is deterministic (own noise generator).
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// xorshift32: the same seed always gives the same noise, whatever the platform's rand().
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t nextU32();
    float next();            // uniform in [-1, 1)
    float uniform(float lo, float hi);
private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack / decay / sustain level / release, in seconds; the note's gate length decides when release starts.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.05f;
    // Level at t seconds after note start for a note held for `gate` seconds.
    float at(float t, float gate) const;
    float length(float gate) const { return gate + release; }
};

struct Tone {
    Wave wave = Wave::Sine;
    float freq = 440.0f;        // Hz at the start
    float freqEnd = 0.0f;       // Hz at the end of the gate (0: no glide); exponential glide
    float gain = 0.5f;
    float duty = 0.5f;          // square waves only
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    Envelope env;
};

// Mixes a tone into `out` starting at sample `start`, held for `gate` seconds. When `wrap` is set, samples past the
// end continue at the beginning, so music rendered this way loops with no seam.
void addTone(Samples& out, long start, float gate, const Tone& tone, uint32_t noiseSeed = 1, bool wrap = false);

// Resonant state-variable filter with a cutoff that may move linearly from `from` to `to` Hz over the buffer.
enum class FilterMode { LowPass, HighPass, BandPass };
void filter(Samples& s, FilterMode mode, float fromHz, float toHz, float q = 0.7f);

void onePoleLowPass(Samples& s, float hz);
void onePoleHighPass(Samples& s, float hz);

// Multiplies by a linear fade at the start and end (seconds), so a one-shot never starts or stops with a click.
void fadeEdges(Samples& s, float inSeconds, float outSeconds);

// Scales so the highest absolute sample equals `peak`.
void normalise(Samples& s, float peak);

// Mixes `src` (scaled by gain) into `dst` at `offset` samples, growing `dst` when needed.
void mixInto(Samples& dst, const Samples& src, long offset, float gain = 1.0f);

// Soft saturation, keeps the sum of many voices under full scale without hard clipping.
void softClip(Samples& s, float drive);

// Feedback echo applied to a periodic buffer: the buffer is treated as one period of an endless loop, so the
// tail that runs past the end lands at the start and the loop stays seamless.
void loopEcho(Samples& s, float delaySeconds, float feedback, float mix);

long seconds(float t);
float midiToHz(float note);

}  // namespace soundgen
