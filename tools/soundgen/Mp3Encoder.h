// Encodes mono samples as an MP3 with LAME, with an Info tag so gapless decoders drop the encoder's
// padding (the music loops depend on that).
#pragma once

#include "Synth.h"

#include <cstdint>
#include <vector>

namespace soundgen {

// Returns the file's bytes, or an empty vector when LAME fails. Samples beyond [-1, 1] are clamped.
std::vector<uint8_t> encodeMp3(const Samples& samples, int sampleRate, int kbps);

}  // namespace soundgen
