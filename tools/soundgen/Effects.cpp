/*
 * Builds each effect in memory from layered tones, bells and filtered noise, and lists the recipes
 * by output file name. A recipe takes no arguments: it adds its layers to a Samples buffer, sets
 * the total length where needed, and passes the result through finish, except tattooMachine, which
 * does its own fades and levelling. Noise seeds are constants written in the recipes, so a changed
 * seed or draw order changes the sound. Nothing is synthesised until a caller runs an entry's make
 * function.
 */
#include "Effects.h"

#include <cmath>

namespace soundgen {

namespace {

// With no sustain and no release, the decay alone carries the sound down to silence, so decay is
// normally matched to the note's length.
Envelope percussive(float decay, float attack = 0.002f)
{
    Envelope e;
    e.attack = attack;
    e.decay = decay;
    e.sustain = 0.0f;
    e.release = 0.0f;
    return e;
}

// Duty and vibrato keep Tone's defaults; a recipe that needs them edits the returned Tone before
// adding it.
Tone tone(Wave w, float f, float fEnd, float gain, Envelope env)
{
    Tone t;
    t.wave = w;
    t.freq = f;
    t.freqEnd = fEnd;
    t.gain = gain;
    t.env = env;
    return t;
}

// A ringing bell-like note: a few partials, the upper ones dying faster.
void bell(Samples& out, float at, float freq, float gain, float decay)
{
    // The upper ratios are slightly off whole multiples, which gives the metallic colour. Partial
    // i lasts decay / (1 + i): a decay of 0.2 s gives 0.2, 0.1, 0.067 and 0.05 s.
    static const float kRatios[] = {1.0f, 2.0f, 3.01f, 4.2f};
    static const float kGains[] = {1.0f, 0.45f, 0.2f, 0.1f};
    for (int i = 0; i < 4; ++i)
        addTone(out, seconds(at), decay / (1 + i), tone(Wave::Sine, freq * kRatios[i], 0, gain * kGains[i], percussive(decay / (1 + i))));
}

// Filtered noise whose band moves from `fromHz` to `toHz`, shaped by a rise-and-fall envelope.
Samples swish(float length, float fromHz, float toHz, float peakAt, uint32_t seed, float q = 1.2f)
{
    Samples s(seconds(length));
    Noise n(seed);
    for (float& v : s) v = n.next();
    filter(s, FilterMode::BandPass, fromHz, toHz, q);
    // peakAt is in seconds from the start, not a fraction, and must be less than length for the
    // fall to happen. With length 0.3 and peakAt 0.08 the noise rises for 0.08 s and falls for
    // 0.22 s. A peak of 0 skips the rising branch, and so its division.
    const long peak = seconds(peakAt);
    for (long i = 0; i < static_cast<long>(s.size()); ++i) {
        const float k = i < peak ? static_cast<float>(i) / peak
                                 : 1.0f - static_cast<float>(i - peak) / (s.size() - peak);
        // Squaring bends the straight ramp: halfway up, k = 0.5 gives a gain of 0.25, so the noise
        // creeps in and tails off softly.
        s[i] *= k * k;
    }
    return s;
}

// Fades come before levelling, so the peak is measured on the sound as it will be heard. The
// buffer is taken by value and the caller's copy stays as it was.
Samples finish(Samples s, float peak = 0.85f)
{
    fadeEdges(s, 0.002f, 0.01f);
    normalise(s, peak);
    return s;
}

Samples commonTap()
{
    Samples s;
    addTone(s, 0, 0.07f, tone(Wave::Sine, 950, 480, 0.8f, percussive(0.07f)));
    addTone(s, 0, 0.012f, tone(Wave::Noise, kSampleRate, 0, 0.25f, percussive(0.012f)), 11);
    // The layers end by 0.07 s; the resize fixes the total length and pads the rest with silence.
    s.resize(seconds(0.12f));
    return finish(s, 0.8f);
}

Samples colourMainTap()
{
    Samples s;
    addTone(s, 0, 0.09f, tone(Wave::Triangle, 620, 880, 0.7f, percussive(0.09f)));
    // This layer runs an octave above the first throughout (1240 = 2 * 620, 1760 = 2 * 880), so
    // both glides stay in tune. Change the two pairs together.
    addTone(s, 0, 0.06f, tone(Wave::Sine, 1240, 1760, 0.25f, percussive(0.06f)));
    s.resize(seconds(0.14f));
    return finish(s, 0.75f);
}

Samples colourSubTap()
{
    Samples s;
    addTone(s, 0, 0.06f, tone(Wave::Triangle, 1180, 1500, 0.6f, percussive(0.06f)));
    addTone(s, 0, 0.04f, tone(Wave::Sine, 2360, 3000, 0.2f, percussive(0.04f)));
    s.resize(seconds(0.1f));
    return finish(s, 0.7f);
}

Samples arrowTap()
{
    Samples s;
    Tone click = tone(Wave::Square, 1800, 1500, 0.3f, percussive(0.018f));
    click.duty = 0.3f;
    addTone(s, 0, 0.018f, click);
    addTone(s, 0, 0.045f, tone(Wave::Sine, 1250, 1100, 0.6f, percussive(0.045f)));
    s.resize(seconds(0.08f));
    // Runs on the finished mix to take the edge off the square wave's upper harmonics.
    onePoleLowPass(s, 6000);
    return finish(s, 0.7f);
}

Samples tattooSelectionTap()
{
    Samples s;
    addTone(s, 0, 0.07f, tone(Wave::Triangle, 784, 0, 0.6f, percussive(0.08f)));
    // Starts 10 ms before the first note ends, so the two join without a gap. It is a fifth higher
    // (1175 / 784 is about 1.5), and the bell below doubles it an octave up.
    addTone(s, seconds(0.06f), 0.16f, tone(Wave::Triangle, 1175, 0, 0.6f, percussive(0.16f)));
    bell(s, 0.06f, 2350, 0.15f, 0.2f);
    s.resize(seconds(0.3f));
    return finish(s, 0.8f);
}

Samples toolPop()
{
    Samples s;
    addTone(s, 0, 0.07f, tone(Wave::Sine, 320, 1150, 0.9f, percussive(0.07f, 0.003f)));
    addTone(s, seconds(0.005f), 0.01f, tone(Wave::Noise, kSampleRate, 0, 0.15f, percussive(0.01f)), 7);
    s.resize(seconds(0.12f));
    return finish(s, 0.8f);
}

Samples colourFillTap()
{
    Samples s;
    addTone(s, 0, 0.14f, tone(Wave::Sine, 380, 950, 0.8f, percussive(0.14f, 0.004f)));
    addTone(s, seconds(0.02f), 0.1f, tone(Wave::Sine, 760, 1900, 0.2f, percussive(0.1f)));
    Samples splat(seconds(0.08f));
    Noise n(23);
    for (float& v : splat) v = n.next();
    filter(splat, FilterMode::LowPass, 2500, 600, 0.8f);
    // The burst is filtered first, then decays as exp(-40 t): by its end at 0.08 s it is down to
    // about 4%, so it stops without a click.
    for (size_t i = 0; i < splat.size(); ++i) splat[i] *= std::exp(-40.0f * i / kSampleRate);
    mixInto(s, splat, 0, 0.5f);
    s.resize(seconds(0.2f));
    return finish(s, 0.8f);
}

Samples sparkle()
{
    Samples s(seconds(0.8f));
    static const float kNotes[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    // Bells start 45 ms apart and ring over each other; the last begins at 0.18 s and is over by
    // 0.53 s, well inside the buffer.
    for (int i = 0; i < 5; ++i) bell(s, 0.045f * i, midiToHz(kNotes[i]), 0.35f, 0.35f);
    Samples shimmer = swish(0.6f, 6000, 9000, 0.15f, 31, 2.0f);
    mixInto(s, shimmer, 0, 0.25f);
    s.resize(seconds(0.8f));
    return finish(s, 0.75f);
}

Samples starShower()
{
    Samples s(seconds(2.0f));
    mixInto(s, swish(0.7f, 400, 5000, 0.5f, 41), 0, 0.35f);
    static const float kNotes[] = {72, 76, 79, 84, 88, 91, 96, 100};
    for (int i = 0; i < 8; ++i) bell(s, 0.25f + 0.06f * i, midiToHz(kNotes[i]), 0.3f, 0.5f);
    // Twinkles scattered over the fall of the stars.
    Noise n(43);
    static const float kTwinkle[] = {96, 98, 100, 103, 105, 108};
    for (int i = 0; i < 14; ++i) {
        // Starts are spread evenly and then jittered by up to 0.05 s. The last is at most 0.7 +
        // 13/14 + 0.05 = 1.68 s, so its 0.25 s ring still fits in the 2 s buffer.
        const float at = 0.7f + 1.0f * (i / 14.0f) + n.uniform(0.0f, 0.05f);
        const float note = kTwinkle[n.nextU32() % 6];
        bell(s, at, midiToHz(note), 0.12f * (1.0f - i / 20.0f), 0.25f);
    }
    s.resize(seconds(2.0f));
    return finish(s, 0.8f);
}

Samples coinPut()
{
    Samples s;
    static const float kPartials[] = {2210, 3390, 4730, 6120};
    static const float kGains[] = {0.6f, 0.4f, 0.3f, 0.15f};
    const float bounces[] = {0.0f, 0.085f, 0.14f};
    const float level[] = {1.0f, 0.5f, 0.25f};
    // Each bounce is quieter and 1% sharper than the one before: the 2210 Hz partial becomes about
    // 2232 and then 2254 Hz. Higher partials die sooner, from 0.22 s down to 0.088 s.
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 4; ++i)
            addTone(s, seconds(bounces[b]), 0.22f, tone(Wave::Sine, kPartials[i] * (1 + 0.01f * b), 0,
                                                          kGains[i] * level[b], percussive(0.22f / (1 + 0.5f * i))));
    addTone(s, 0, 0.006f, tone(Wave::Noise, kSampleRate, 0, 0.3f, percussive(0.006f)), 3);
    s.resize(seconds(0.42f));
    return finish(s, 0.75f);
}

Samples coinAdd()
{
    Samples s;
    Tone a = tone(Wave::Square, 988, 0, 0.3f, percussive(0.08f));
    // Sustain keeps the first note up until the second takes over at 0.075 s, exactly where this
    // one ends.
    a.env.sustain = 0.8f;
    a.env.release = 0.01f;
    addTone(s, 0, 0.075f, a);
    Tone b = tone(Wave::Square, 1319, 0, 0.3f, percussive(0.4f));
    addTone(s, seconds(0.075f), 0.4f, b);
    bell(s, 0.075f, 2638, 0.1f, 0.35f);
    onePoleLowPass(s, 7000);
    s.resize(seconds(0.5f));
    return finish(s, 0.7f);
}

Samples popupUpIn()
{
    Samples s(seconds(0.75f));
    mixInto(s, swish(0.38f, 300, 3200, 0.3f, 51), 0, 0.6f);
    addTone(s, 0, 0.3f, tone(Wave::Sine, 300, 900, 0.2f, percussive(0.32f, 0.2f)));
    // The two bells land just after the whoosh peaks at 0.3 s, marking the arrival.
    bell(s, 0.33f, midiToHz(79), 0.35f, 0.4f);
    bell(s, 0.38f, midiToHz(86), 0.25f, 0.35f);
    s.resize(seconds(0.75f));
    return finish(s, 0.8f);
}

Samples objectExit()
{
    Samples s(seconds(0.5f));
    mixInto(s, swish(0.45f, 3200, 300, 0.1f, 61), 0, 0.7f);
    addTone(s, 0, 0.3f, tone(Wave::Triangle, 820, 260, 0.3f, percussive(0.3f, 0.01f)));
    s.resize(seconds(0.5f));
    return finish(s, 0.75f);
}

Samples panelEntry()
{
    Samples s = swish(0.3f, 500, 4200, 0.2f, 71);
    addTone(s, seconds(0.16f), 0.08f, tone(Wave::Sine, 660, 990, 0.08f, percussive(0.1f)));
    return finish(s, 0.7f);
}

Samples panelExit()
{
    // Mirrors panelEntry: the same length with the band falling instead of rising, and an early
    // peak so that it fades away.
    Samples s = swish(0.3f, 4200, 500, 0.08f, 73);
    return finish(s, 0.7f);
}

Samples toolEntry()
{
    Samples s = swish(0.16f, 1500, 5000, 0.1f, 79, 1.5f);
    addTone(s, seconds(0.08f), 0.06f, tone(Wave::Sine, 1500, 1800, 0.15f, percussive(0.07f)));
    s.resize(seconds(0.18f));
    return finish(s, 0.6f);
}

Samples stickerPeel()
{
    // Paper coming off the skin: dense little crackles that get brighter as the sticker lifts, then a flick.
    Samples s(seconds(0.6f));
    Noise n(83);
    const long peelEnd = seconds(0.45f);
    for (long i = 0; i < peelEnd; ++i) {
        const float grain = n.next();
        // About one sample in 97 becomes a crack, up to six times as strong as the grain beneath
        // it (1.5 against 0.25).
        const bool crack = (n.nextU32() % 97) == 0;
        s[i] = 0.25f * grain + (crack ? 1.5f * n.next() : 0.0f);
    }
    filter(s, FilterMode::BandPass, 1200, 4500, 0.9f);
    for (long i = 0; i < peelEnd; ++i) {
        const float t = static_cast<float>(i) / peelEnd;
        s[i] *= 0.3f + 0.7f * t;
    }
    addTone(s, seconds(0.42f), 0.09f, tone(Wave::Sine, 420, 1300, 0.5f, percussive(0.09f, 0.005f)));
    s.resize(seconds(0.6f));
    return finish(s, 0.8f);
}

Samples tattooMachine()
{
    // A coil machine: the armature slaps about 110 times a second, the frame hums at that rate and its harmonics.
    const float length = 3.8f;
    Samples s(seconds(length));
    const float base = 112.0f;
    // Full sustain holds the level steady for the whole length; the closing fade is left to
    // fadeEdges below.
    Envelope held;
    held.attack = 0.04f;
    held.decay = 0.0f;
    held.sustain = 1.0f;
    held.release = 0.0f;
    Tone hum = tone(Wave::Saw, base, 0, 0.35f, held);
    hum.vibratoHz = 5.0f;
    hum.vibratoDepth = 0.008f;
    addTone(s, 0, length, hum);
    Tone body = tone(Wave::Square, 2 * base, 0, 0.12f, held);
    body.duty = 0.3f;
    // Same vibrato as the hum, so this octave layer wavers with it instead of beating against it.
    body.vibratoHz = 5.0f;
    body.vibratoDepth = 0.008f;
    addTone(s, 0, length, body);
    Samples rattle(s.size());
    Noise n(89);
    for (size_t i = 0; i < rattle.size(); ++i) {
        // Phase runs from 0 to 1 once per slap, 112 times a second. The noise is at full level at
        // phase 0, about 17% at 0.1 and practically gone by 0.5, which makes separate ticks.
        const float phase = std::fmod(base * static_cast<float>(i) / kSampleRate, 1.0f);
        rattle[i] = n.next() * std::exp(-18.0f * phase);
    }
    filter(rattle, FilterMode::BandPass, 2500, 2500, 0.8f);
    mixInto(s, rattle, 0, 0.5f);
    filter(s, FilterMode::LowPass, 5000, 5000, 0.7f);
    onePoleHighPass(s, 60);
    fadeEdges(s, 0.04f, 0.15f);
    normalise(s, 0.6f);
    return s;
}

}  // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. The names are
// output file names with uneven capitals and spacing; keep their exact spelling.
const std::vector<EffectDef>& effectTable()
{
    static const std::vector<EffectDef> table = {
        {"common tap.mp3", commonTap},
        {"color selection main panel tap.mp3", colourMainTap},
        {"color selection sub panel tap.mp3", colourSubTap},
        {"color selection up down arrow tap.mp3", arrowTap},
        {"tattoo selection tap.mp3", tattooSelectionTap},
        {"level popup tool pop.mp3", toolPop},
        {"Color fill tap.mp3", colourFillTap},
        {"ToolApplyParticle.mp3", sparkle},
        {"ViewCmplt_StarParticle.mp3", starShower},
        {"coin put.mp3", coinPut},
        {"coin add sound.mp3", coinAdd},
        {"level popup up in.mp3", popupUpIn},
        {"object exit.mp3", objectExit},
        {"panel entry.mp3", panelEntry},
        {"panel exit.mp3", panelExit},
        {"tool entry in panel.mp3", toolEntry},
        {"tattoo sticker remove tap.mp3", stickerPeel},
        {"tattoo machine sound.mp3", tattooMachine},
    };
    return table;
}

}  // namespace soundgen
