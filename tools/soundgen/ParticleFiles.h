// Particle definitions in the particle-designer property-list format (an XML plist holding one dict).
//
// Keys written (every file has all of them):
//   maxParticles            live particles at most; emission rate = maxParticles / particleLifespan
//   duration                seconds the emitter runs; -1 runs until stopped
//   emitterType             0 gravity mode, 1 radius mode
//   particleLifespan(+Variance)                 seconds
//   angle(+Variance)        launch direction in degrees, counter-clockwise from +x
//   speed(+Variance)        gravity mode: launch speed in points per second
//   gravityx, gravityy      gravity mode: acceleration in points per second squared (+y up)
//   radialAcceleration(+radialAccelVariance), tangentialAcceleration(+tangentialAccelVariance)
//   maxRadius(+Variance), minRadius(+Variance), rotatePerSecond(+Variance)
//                           radius mode: particles start at maxRadius and close in to minRadius while turning
//   sourcePositionx/y       ignored by the game (the node's position places the emitter)
//   sourcePositionVariancex/y                   half-size of the spawn box around the emitter
//   startParticleSize(+Variance), finishParticleSize(+Variance)   in points; -1 finish keeps the start size
//   rotationStart(+Variance), rotationEnd(+Variance)              sprite spin in degrees
//   startColorRed/Green/Blue/Alpha(+Variance), finishColor...(+Variance)   0..1
//   blendFuncSource, blendFuncDestination       GL enums: 1 GL_ONE, 770 GL_SRC_ALPHA, 771 GL_ONE_MINUS_SRC_ALPHA
//   positionType            0 free (particles stay where they were emitted when the emitter moves: trails),
//                           2 grouped (particles move with the emitter)
//   textureFileName         a picture written beside the file (particle_*.png)
//   textureImageData        the same picture, gzip-compressed and base64-encoded, for readers that want it inline
//   configName, yCoordFlipped
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct Rgba {
    float r, g, b, a;
};

struct ParticleDef {
    const char* file;
    const char* texture;
    int maxParticles = 50;
    float duration = -1;
    int emitterType = 0;
    float lifespan = 1, lifespanVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 100, speedVar = 0;
    float gravityX = 0, gravityY = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    float sourceVarX = 0, sourceVarY = 0;
    float startSize = 20, startSizeVar = 0, finishSize = 5, finishSizeVar = 0;
    float rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
    Rgba startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Rgba finishColor{1, 1, 1, 0}, finishColorVar{0, 0, 0, 0};
    int blendSource = 770, blendDestination = 1;
    int positionType = 0;
};

const std::vector<ParticleDef>& particleTable();

// The plist text. `textureBytes` is the PNG named by the definition, embedded as textureImageData.
std::string writeParticlePlist(const ParticleDef& def, const std::vector<uint8_t>& textureBytes);

std::string base64(const std::vector<uint8_t>& bytes);
// Gzip stream (fixed header, no time stamp) of the bytes; empty on failure.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& bytes);

}  // namespace soundgen
