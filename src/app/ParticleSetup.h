// A layer that throws one particle burst a moment after it is asked to: the big star shower from the
// bottom edge, or the small sparkle at a point. The systems stay in the layer until the layer goes.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/base/Types.h"

class ParticleSetup : public eng::Layer {
public:
    ENG_CREATE_FUNC(ParticleSetup)

    // Remembers which burst and where, and throws it after `delay` seconds.
    void ResetParticle(bool big, const eng::Vec2& position, float delay);
    void ResetTimer(float dt);

    bool big = false;
    eng::Vec2 position;
};
