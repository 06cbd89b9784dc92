/*
 * Builds mono sound buffers by adding enveloped oscillator tones and then shaping the result in
 * place. addTone sums into the samples already there, so chords and songs are layered by repeated
 * calls, while the filters, fades and level functions overwrite their input. Nothing is kept
 * between calls: phase, noise and filter memory start afresh each time, so a buffer filtered in
 * pieces differs from one filtered whole. Order matters too, since a filter or echo applied after
 * normalise can move the peak away from the level it set.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {
constexpr float kPi = 3.14159265358979f;

// Removes most of the aliasing of a hard edge at phase 0 (t in [0, 1), dt = phase step).
float polyBlep(float t, float dt)
{
    // The correction climbs from 0 to +1 in the step before the edge and from -1 back to 0 in the
    // step after it. A saw falling from +1 to -1 subtracts this, so both sides meet at 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
}  // namespace

uint32_t Noise::nextU32()
{
    // These steps map a nonzero state to a nonzero state, but zero would stay zero for good, which
    // is why the constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Dropping 8 bits leaves 24, which a float holds exactly, so rounding can't lift the result to 1.
float Noise::next() { return static_cast<float>(nextU32() >> 8) / 8388608.0f - 1.0f; }

float Noise::uniform(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

float Envelope::at(float t, float gate) const
{
    auto held = [this](float u) {
        if (u < attack) return attack > 0 ? u / attack : 1.0f;
        u -= attack;
        if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
        return sustain;
    };
    if (t < 0) return 0.0f;
    if (t < gate) return held(t);
    if (release <= 0) return 0.0f;
    float r = (t - gate) / release;
    if (r >= 1.0f) return 0.0f;
    // Squared fall: quicker than linear at first, and it lands on zero with no corner.
    float k = 1.0f - r;
    // The release starts from the level reached at the gate, even in mid-attack. With attack
    // 0.005, release 0.05 and gate 0.0025, held(gate) is 0.5, and halfway through the release the
    // level is 0.5 * 0.25 = 0.125.
    return held(gate) * k * k;
}

long seconds(float t) { return std::lround(t * kSampleRate); }

float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void addTone(Samples& out, long start, float gate, const Tone& tone, uint32_t noiseSeed, bool wrap)
{
    const long count = seconds(tone.env.length(gate));
    if (!wrap && start + count > static_cast<long>(out.size())) out.resize(start + count, 0.0f);
    const long n = static_cast<long>(out.size());
    // A wrapped tone never grows the buffer, so an empty one has to stop here, before the modulo
    // by n.
    if (n == 0) return;

    Noise noise(noiseSeed);
    float held = noise.next();
    double phase = 0.0;
    // The log ratio makes equal times give equal pitch intervals: 440 to 880 Hz over 1 s passes
    // about 622 Hz at 0.5 s. Clamping t to the gate below holds the final pitch through the
    // release.
    const float glide = (tone.freqEnd > 0 && gate > 0) ? std::log(tone.freqEnd / tone.freq) / gate : 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float f = tone.freq * std::exp(glide * std::min(t, gate));
        if (tone.vibratoDepth > 0) f *= 1.0f + tone.vibratoDepth * std::sin(2 * kPi * tone.vibratoHz * t);
        const float dt = std::min(f / kSampleRate, 0.5f);
        const float p = static_cast<float>(phase);
        float v = 0.0f;
        switch (tone.wave) {
        case Wave::Sine: v = std::sin(2 * kPi * p); break;
        case Wave::Triangle: v = p < 0.5f ? 4 * p - 1 : 3 - 4 * p; break;
        case Wave::Saw: v = 2 * p - 1 - polyBlep(p, dt); break;
        case Wave::Square: {
            // Shifts the phase so that the falling edge, at p == duty, lands on q == 0 where
            // polyBlep expects it. With duty 0.25, p = 0.25 gives q = 1.0, which wraps to 0.
            float q = p + 1.0f - tone.duty;
            q -= std::floor(q);
            v = (p < tone.duty ? 1.0f : -1.0f) + polyBlep(p, dt) - polyBlep(q, dt);
            break;
        }
        case Wave::Noise: v = held; break;
        }
        phase += f / kSampleRate;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            // Noise keeps one random value per cycle, so the tone's frequency sets how coarse it
            // sounds.
            held = noise.next();
        }
        if (tone.wave == Wave::Noise && f >= kSampleRate) held = noise.next();
        long at = start + i;
        // The remainder of a negative number is negative in C++, hence the second step: at = -10
        // with n = 100 gives -10, then 90.
        if (wrap) at = ((at % n) + n) % n;
        if (at < 0 || at >= n) continue;
        out[at] += v * tone.gain * tone.env.at(t, gate);
    }
}

void filter(Samples& s, FilterMode mode, float fromHz, float toHz, float q)
{
    // Trapezoidal state-variable filter: stays stable while the cutoff sweeps.
    float ic1 = 0, ic2 = 0;
    const float k = 1.0f / q;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        float fc = fromHz + (toHz - fromHz) * (n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f);
        // The upper limit keeps the tangent's argument below pi/2, where it would blow up.
        fc = std::clamp(fc, 10.0f, 0.45f * kSampleRate);
        const float g = std::tan(kPi * fc / kSampleRate);
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v0 = s[i];
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (mode) {
        case FilterMode::LowPass: s[i] = v2; break;
        case FilterMode::BandPass: s[i] = v1; break;
        // High-pass is what remains of the input once the damped band and the low part are taken
        // out.
        case FilterMode::HighPass: s[i] = v0 - k * v1 - v2; break;
        }
    }
}

void onePoleLowPass(Samples& s, float hz)
{
    const float a = 1.0f - std::exp(-2 * kPi * hz / kSampleRate);
    float y = 0;
    for (float& v : s) {
        y += a * (v - y);
        v = y;
    }
}

void onePoleHighPass(Samples& s, float hz)
{
    const float a = 1.0f - std::exp(-2 * kPi * hz / kSampleRate);
    float y = 0;
    for (float& v : s) {
        // Tracks the low part first, from the untouched input, then subtracts it.
        y += a * (v - y);
        v -= y;
    }
}

void fadeEdges(Samples& s, float inSeconds, float outSeconds)
{
    const long n = static_cast<long>(s.size());
    const long in = std::min(n, seconds(inSeconds));
    const long out = std::min(n, seconds(outSeconds));
    // The outermost samples become exactly zero; a zero-length fade skips the loop and its
    // division.
    for (long i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / in;
    for (long i = 0; i < out; ++i) s[n - 1 - i] *= static_cast<float>(i) / out;
}

void normalise(Samples& s, float peak)
{
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // Silence has no peak to scale by and stays as it is.
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

void mixInto(Samples& dst, const Samples& src, long offset, float gain)
{
    if (offset < 0) offset = 0;
    if (dst.size() < src.size() + offset) dst.resize(src.size() + offset, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

void softClip(Samples& s, float drive)
{
    // Makes an input of 1 come out as 1. With drive 2, 0.5 becomes about 0.79, so quiet parts gain
    // most.
    const float norm = 1.0f / std::tanh(drive);
    for (float& v : s) v = std::tanh(v * drive) * norm;
}

void loopEcho(Samples& s, float delaySeconds, float feedback, float mix)
{
    const long n = static_cast<long>(s.size());
    const long d = seconds(delaySeconds);
    if (n == 0 || d <= 0) return;
    // Three periods are enough for the feedback tail to die away, so the last one is exactly periodic.
    std::vector<float> y(3 * n);
    for (long i = 0; i < 3 * n; ++i) y[i] = s[i % n] + (i >= d ? feedback * y[i - d] : 0.0f);
    for (long i = 0; i < n; ++i) {
        // Reads the last period d samples back, so the first echo has strength mix and each later
        // one is feedback times weaker: 0.3, 0.15, 0.075 for mix 0.3 and feedback 0.5.
        const long j = 2 * n + i - d;
        s[i] += mix * y[j];
    }
}

}  // namespace soundgen
