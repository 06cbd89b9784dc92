/*
 * Fires one burst with its sound after a delay: ResetParticle keeps the request in the layer's
 * fields, and ResetTimer reads them only when the timer runs.
 */
#include "app/ParticleSetup.h"

#include "app/Effects.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/nodes/ParticleSystem.h"

void ParticleSetup::ResetParticle(bool bigBurst, const eng::Vec2& where, float delay)
{
    big = bigBurst;
    position = where;
    scheduleOnce([this](float dt) { ResetTimer(dt); }, delay, "ResetTimer");
}

void ParticleSetup::ResetTimer(float)
{
    const char* sound = big ? "ViewCmplt_StarParticle.mp3" : "ToolApplyParticle.mp3";
    const char* file = big ? "ViewCmplt_StarParticle.plist" : "ToolApplyParticle.plist";
    eng::AudioEngine::getInstance()->playEffect(sound);
    auto* particles = eng::ParticleSystem::create(file);
    // The sound has already been started by now, so a missing particle file costs only the
    // picture.
    if (!particles) return;
    particles->setScaleX(DesignScaleX());
    particles->setScaleY(DesignScaleY());
    if (big) {
        // The big burst ignores the stored position: in a window 768 wide it sits at x 384, y 0.
        particles->setPosition(eng::Director::getInstance()->getWinSize().width * 0.5f, 0.0f);
        addChild(particles, 9990);
    } else {
        particles->setPosition(position);
        addChild(particles, 10000);
    }
    particles->resetSystem();
}
