// The four background tunes: short chiptune loops (lead, arpeggio, bass and drums) written so the last
// sample runs straight into the first.
#pragma once

#include "Synth.h"

#include <cstdint>
#include <vector>

namespace soundgen {

struct SongDef {
    const char* file;
    float bpm;
    int bars;             // a multiple of four: the tune is built from four-bar phrases
    int tonic;            // MIDI note of the key's tonic in the lead's octave
    int progression[4];   // scale degree (0 = I) of each bar's chord, repeated every four bars
    float leadDuty;       // 0: the lead is a triangle wave, else a pulse of that duty
    bool snare;           // the calm tune keeps only kick and hats
    bool arpeggio;
    bool pad;             // soft held chords under everything
    uint32_t seed;
};

const std::vector<SongDef>& songTable();

// Samples per sixteenth note: whole numbers, so the bar grid and the loop length are exact.
long stepSamples(const SongDef& song);
long loopSamples(const SongDef& song);

Samples renderSong(const SongDef& song);

}  // namespace soundgen
