#include "Music.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace soundgen {

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

int degreeToMidi(int tonic, int degree)
{
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int inScale = degree - 7 * octave;
    return tonic + 12 * octave + kMajor[inScale];
}

// Runs an effect over two copies of the loop and keeps the second, so filters start from a settled state that
// matches the end of the loop and nothing jumps at the seam.
void processPeriodic(Samples& s, const std::function<void(Samples&)>& fx)
{
    Samples twice(2 * s.size());
    std::copy(s.begin(), s.end(), twice.begin());
    std::copy(s.begin(), s.end(), twice.begin() + s.size());
    fx(twice);
    std::copy(twice.begin() + s.size(), twice.end(), s.begin());
}

struct Note {
    int step;    // onset, in sixteenths from the start of the loop
    int length;  // in sixteenths
    int degree;  // scale degree relative to the tonic
};

// Rhythms of one bar: 'x' starts a note, '-' holds it, '.' is a rest.
const char* const kRhythms[] = {
    "x-x-x---x-x-x---",
    "x---x-x-x---x---",
    "x-xx-x--x-x-x-..",
    "x--x--x-x-x-x---",
    "x-------x-x-x-x-",
    "x-x-x-x-x-------",
    "x--x--x---x-x---",
    "x---x---x-------",
};
constexpr int kRhythmCount = sizeof kRhythms / sizeof kRhythms[0];

// Nearest tone of the chord on `chord` to `degree`, kept inside the lead's range.
int nearestChordTone(int chord, int degree)
{
    int best = chord, bestDist = 99;
    for (int oct = -14; oct <= 14; oct += 7)
        for (int c = 0; c < 3; ++c) {
            const int cand = chord + 2 * c + oct;
            const int dist = std::abs(cand - degree) + (cand < -2 || cand > 9 ? 10 : 0);
            if (dist < bestDist) best = cand, bestDist = dist;
        }
    return best;
}

// A one-bar idea: a rhythm and the melodic shape of its notes, relative to the chord tone it starts on.
struct Motif {
    const char* rhythm;
    std::vector<int> shape;
};

Motif makeMotif(Noise& rng)
{
    Motif m{kRhythms[rng.nextU32() % (kRhythmCount - 1)], {}};
    static const int kMoves[] = {-2, -1, -1, 1, 1, 2, 0, 1};
    int at = 0;
    for (const char* c = m.rhythm; *c; ++c) {
        if (*c != 'x') continue;
        m.shape.push_back(at);
        at = std::clamp(at + kMoves[rng.nextU32() % 8], -3, 4);
    }
    return m;
}

// One four-bar phrase: the motif is played over the first three chords, each time starting from the chord tone
// nearest to where the tune is (the third time upside down, for contrast); the fourth bar is a cadence that
// settles on a long tone of the last chord and leads back to the first.
std::vector<Note> makePhrase(const SongDef& song, const Motif& motif, Noise& rng, int& degree)
{
    std::vector<Note> notes;
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = song.progression[bar];
        const bool cadence = bar == 3;
        const char* rhythm = cadence ? kRhythms[7] : motif.rhythm;
        const int sign = bar == 2 ? -1 : 1;
        // Lean towards the middle of the range so the repeats do not climb off one end.
        const int anchor = nearestChordTone(chord, degree + (degree > 5 ? -2 : degree < 1 ? 2 : 0));
        int index = 0;
        for (int st = 0; st < 16; ++st) {
            if (rhythm[st] != 'x') continue;
            int len = 1;
            while (st + len < 16 && rhythm[st + len] == '-') ++len;
            if (cadence) {
                static const int kMoves[] = {-1, 1, -1, 0};
                degree = st % 8 == 0 ? nearestChordTone(chord, degree) : degree + kMoves[rng.nextU32() % 4];
            } else {
                degree = anchor + sign * motif.shape[index++];
                if (st % 8 == 0) degree = nearestChordTone(chord, degree);
            }
            degree = std::clamp(degree, -2, 9);
            notes.push_back({bar * 16 + st, len, degree});
        }
    }
    return notes;
}

std::vector<Note> makeMelody(const SongDef& song)
{
    Noise rng(song.seed);
    int degree = 2;
    // A B A C (or A B C for three phrases): two ideas, the first coming back, so the tune is easy to remember.
    const Motif first = makeMotif(rng);
    const Motif second = makeMotif(rng);
    const std::vector<Note> a = makePhrase(song, first, rng, degree);
    const std::vector<Note> b = makePhrase(song, second, rng, degree);
    const std::vector<Note> c = makePhrase(song, first, rng, degree);
    const int phrases = song.bars / 4;
    std::vector<Note> all;
    for (int p = 0; p < phrases; ++p) {
        const std::vector<Note>* src = &a;
        if (p == phrases - 1) src = &c;
        else if (p % 2 == 1) src = &b;
        for (Note n : *src) {
            n.step += p * 64;
            all.push_back(n);
        }
    }
    return all;
}

Envelope env(float a, float d, float s, float r)
{
    Envelope e;
    e.attack = a;
    e.decay = d;
    e.sustain = s;
    e.release = r;
    return e;
}

}  // namespace

long stepSamples(const SongDef& song) { return std::lround(kSampleRate * 60.0 / song.bpm / 4.0); }

long loopSamples(const SongDef& song) { return stepSamples(song) * 16L * song.bars; }

Samples renderSong(const SongDef& song)
{
    const long step = stepSamples(song);
    const long total = loopSamples(song);
    const float stepSec = static_cast<float>(step) / kSampleRate;

    Samples lead(total), arp(total), pad(total), bass(total), drums(total), snares(total), hats(total);

    for (const Note& n : makeMelody(song)) {
        Tone t;
        t.wave = song.leadDuty > 0 ? Wave::Square : Wave::Triangle;
        t.duty = song.leadDuty > 0 ? song.leadDuty : 0.5f;
        t.freq = midiToHz(static_cast<float>(degreeToMidi(song.tonic, n.degree)));
        t.gain = song.leadDuty > 0 ? 0.16f : 0.3f;
        t.vibratoHz = 5.5f;
        t.vibratoDepth = n.length >= 4 ? 0.004f : 0.0f;
        t.env = env(0.006f, 0.12f, 0.55f, 0.07f);
        addTone(lead, n.step * step, n.length * stepSec * 0.92f, t, 1, true);
    }

    uint32_t seed = song.seed;
    for (int bar = 0; bar < song.bars; ++bar) {
        const int chord = song.progression[bar % 4];
        const long barStart = static_cast<long>(bar) * 16 * step;
        const bool lastBar = bar == song.bars - 1;

        // Bass: root on the beats, octave and fifth in between.
        static const int kBassSteps[] = {0, 3, 6, 8, 11, 14};
        static const int kBassOffsets[] = {0, 0, 7, 0, 7, 4};
        for (int i = 0; i < 6; ++i) {
            Tone t;
            t.wave = Wave::Triangle;
            const int root = degreeToMidi(song.tonic - 24, chord);
            int note = root;
            if (kBassOffsets[i] == 7) note = degreeToMidi(song.tonic - 24, chord + 4);
            if (kBassOffsets[i] == 4) note = root + 12;
            t.freq = midiToHz(static_cast<float>(note));
            t.gain = 0.45f;
            t.env = env(0.004f, 0.15f, 0.6f, 0.04f);
            addTone(bass, barStart + kBassSteps[i] * step, (i == 2 || i == 5 ? 2 : 3) * stepSec * 0.85f, t, 1, true);
        }

        if (song.arpeggio) {
            for (int st = 0; st < 16; ++st) {
                Tone t;
                t.wave = Wave::Square;
                t.duty = 0.125f;
                const int tones[] = {0, 2, 4, 7};
                t.freq = midiToHz(static_cast<float>(degreeToMidi(song.tonic, chord + tones[st % 4])));
                t.gain = 0.05f;
                t.env = env(0.002f, 0.06f, 0.0f, 0.0f);
                addTone(arp, barStart + st * step, 0.06f, t, 1, true);
            }
        }

        if (song.pad) {
            // The chord an octave under the lead, swelling in and overlapping the next bar a little.
            for (int c = 0; c < 3; ++c) {
                Tone t;
                t.wave = Wave::Triangle;
                t.freq = midiToHz(static_cast<float>(degreeToMidi(song.tonic - 12, chord + 2 * c)));
                t.gain = 0.07f;
                t.vibratoHz = 4.0f + c;
                t.vibratoDepth = 0.002f;
                t.env = env(0.25f, 0.4f, 0.7f, 0.35f);
                addTone(pad, barStart, 16 * stepSec - 0.1f, t, 1, true);
            }
        }

        // Drums; the last bar has a small fill that leads back to the top.
        for (int st = 0; st < 16; ++st) {
            const long at = barStart + st * step;
            const bool kick = st == 0 || st == 8 || (st == 10 && bar % 2 == 1);
            const bool snare = song.snare && (st == 4 || st == 12 || (lastBar && st >= 13));
            if (kick) {
                Tone t;
                t.wave = Wave::Sine;
                t.freq = 160;
                t.freqEnd = 45;
                t.gain = 0.7f;
                t.env = env(0.001f, 0.14f, 0.0f, 0.0f);
                addTone(drums, at, 0.14f, t, 1, true);
            }
            if (snare) {
                Tone t;
                t.wave = Wave::Noise;
                t.freq = kSampleRate;
                t.gain = 0.28f;
                t.env = env(0.001f, 0.12f, 0.0f, 0.0f);
                addTone(snares, at, 0.12f, t, ++seed, true);
                Tone body;
                body.wave = Wave::Triangle;
                body.freq = 220;
                body.freqEnd = 160;
                body.gain = 0.2f;
                body.env = env(0.001f, 0.06f, 0.0f, 0.0f);
                addTone(drums, at, 0.06f, body, 1, true);
            }
            if (st % 2 == 0) {
                Tone t;
                t.wave = Wave::Noise;
                t.freq = kSampleRate;
                t.gain = (st % 4 == 2) ? 0.16f : 0.09f;
                const float len = (st == 14 && bar % 4 == 3) ? 0.12f : 0.03f;
                t.env = env(0.001f, len, 0.0f, 0.0f);
                addTone(hats, at, len, t, ++seed, true);
            }
        }
    }

    processPeriodic(hats, [](Samples& s) { onePoleHighPass(s, 7000); });
    // A plain white-noise snare is harsh; keep the crack in the middle of the spectrum.
    processPeriodic(snares, [](Samples& s) { filter(s, FilterMode::BandPass, 2200, 2200, 0.6f); });
    processPeriodic(arp, [](Samples& s) { onePoleLowPass(s, 5000); });
    processPeriodic(lead, [](Samples& s) { onePoleLowPass(s, 6000); });
    loopEcho(lead, 3 * stepSec, 0.3f, 0.25f);

    Samples mix(total);
    for (long i = 0; i < total; ++i) mix[i] = lead[i] + arp[i] + pad[i] + bass[i] + drums[i] + 1.8f * snares[i] + hats[i];
    processPeriodic(mix, [](Samples& s) { onePoleHighPass(s, 30); });
    normalise(mix, 1.0f);
    softClip(mix, 1.3f);
    normalise(mix, 0.8f);
    return mix;
}

const std::vector<SongDef>& songTable()
{
    static const std::vector<SongDef> table = {
        // Bright and busy for the title screen.
        {"main screen music.mp3", 124, 16, 72, {0, 4, 5, 3}, 0.5f, true, true, false, 0x1001},
        {"level screen music.mp3", 112, 12, 77, {0, 5, 1, 4}, 0.25f, true, true, true, 0x2002},
        {"selection area music.mp3", 104, 12, 67, {0, 3, 5, 4}, 0.25f, true, false, true, 0x3003},
        // Calm, for the long minutes of tracing and colouring.
        {"play area music.mp3", 92, 12, 74, {5, 3, 0, 4}, 0.0f, false, true, true, 0x4004},
    };
    return table;
}

}  // namespace soundgen
