// The small white sprites the particle files name; the particle colours tint them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct ParticleTexture {
    const char* file;
    int size;
    // Alpha (0..1) at pixel centre (x, y) in [-1, 1] coordinates.
    float (*alpha)(float x, float y);
};

const std::vector<ParticleTexture>& particleTextureTable();

// White RGBA pixels with the texture's alpha, encoded as PNG. Empty on failure.
std::vector<uint8_t> renderParticleTexture(const ParticleTexture& tex);

// PNG of an RGBA8 image, rows from the top.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace soundgen
