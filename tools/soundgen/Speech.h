// Spoken lines: runs the espeak-ng program (no shell) and turns its WAV output into samples at the
// generator's sample rate.
#pragma once

#include "Synth.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

struct VoiceLine {
    std::string text;
    std::string voice = "en-us+f3";
    int pitch = 60;   // espeak-ng's 0-99
    int speed = 160;  // words per minute
};

// Null when espeak-ng cannot be started, fails, complains on its error output, lacks the voice's variant or
// writes something that is not a WAV stream. espeak-ng still exits with success when a dictionary or a
// variant file is missing (half-installed data): it then speaks in another voice or spells the words, so
// those cases are caught here and the line fails instead of quietly coming out different. The reason for
// a failure is written to standard error.
std::optional<Samples> speak(const VoiceLine& line);

// Why `voice` ("en-us+f3") cannot be spoken as asked, given the listing of `espeak-ng --voices=variant`:
// its variant is not installed. Nothing when it can.
std::optional<std::string> missingVariant(const std::string& voice, const std::string& variantListing);

// Parses a 16-bit PCM mono WAV (as espeak-ng writes it to a pipe, with a placeholder length) into samples and
// its sample rate. Null for anything else.
struct Pcm {
    Samples samples;
    int sampleRate = 0;
};
std::optional<Pcm> parseWav(const std::vector<uint8_t>& bytes);

// Doubles the sample rate with a windowed-sinc interpolator.
Samples upsample2(const Samples& in);

// Cuts leading and trailing stretches quieter than `threshold`, keeping `keepSeconds` of margin.
void trimSilence(Samples& s, float threshold, float keepSeconds);

}  // namespace soundgen
