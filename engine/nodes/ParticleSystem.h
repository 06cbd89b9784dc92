// Particle effects described by particle-designer property lists (.plist): gravity or radius emitters,
// sizes, colours, spin and lifetimes with variance, a texture by file name or embedded in the file.
#pragma once

#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    // FREE: particles stay where they were emitted when the emitter moves; RELATIVE: they follow it.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;

    // Null when the file is missing, is not a particle property list or has no usable texture.
    static ParticleSystem* create(const std::string& plistFile);
    // An empty system for code that sets every property itself.
    static ParticleSystem* createWithTotalParticles(int count);

    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    // plistText is the XML itself; textureDir resolves a texture named relative to the plist.
    bool initWithPlistText(const std::string& plistText, const std::string& textureDir);
    bool initWithTotalParticles(int count);

    // Starts emitting again from the beginning (elapsed time 0, no particles alive).
    void resetSystem();
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    // True once emission stopped and the last particle died.
    bool isFinished() const { return !_active && _particles.empty(); }
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    int getParticleCount() const { return int(_particles.size()); }

    void update(float dt) override;
    void onEnter() override;
    std::string getDescription() const override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

    // --- properties (units: points, degrees, seconds; colours 0..1) ---
    Mode getEmitterMode() const { return _mode; }
    void setEmitterMode(Mode m) { _mode = m; }
    void setPositionType(PositionType t) { _positionType = t; }
    PositionType getPositionType() const { return _positionType; }
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    int getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(int n);
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float r) { _emissionRate = r; }
    float getLife() const { return _life; }
    void setLife(float v) { _life = v; }
    void setLifeVar(float v) { _lifeVar = v; }
    float getAngle() const { return _angle; }
    void setAngle(float v) { _angle = v; }
    void setAngleVar(float v) { _angleVar = v; }
    void setSpeed(float v) { _speed = v; }
    void setSpeedVar(float v) { _speedVar = v; }
    void setGravity(const Vec2& g) { _gravity = g; }
    const Vec2& getGravity() const { return _gravity; }
    void setRadialAccel(float v) { _radialAccel = v; }
    void setRadialAccelVar(float v) { _radialAccelVar = v; }
    void setTangentialAccel(float v) { _tangentialAccel = v; }
    void setTangentialAccelVar(float v) { _tangentialAccelVar = v; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    void setEndSize(float v) { _endSize = v; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    void setStartSpin(float v) { _startSpin = v; }
    void setStartSpinVar(float v) { _startSpinVar = v; }
    void setEndSpin(float v) { _endSpin = v; }
    void setEndSpinVar(float v) { _endSpinVar = v; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    const Vec2& getPosVar() const { return _posVar; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    void setStartRadius(float v) { _startRadius = v; }
    void setStartRadiusVar(float v) { _startRadiusVar = v; }
    void setEndRadius(float v) { _endRadius = v; }
    void setEndRadiusVar(float v) { _endRadiusVar = v; }
    void setRotatePerSecond(float v) { _rotatePerSecond = v; }
    void setRotatePerSecondVar(float v) { _rotatePerSecondVar = v; }
    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // The particles' own random stream, so effects never disturb the game's random draws.
    void setRandomSeed(uint32_t seed) { _rng = seed ? seed : 1u; }

    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

private:
    float random11();
    void addParticle();
    Vec2 emitterWorldPosition() const;

    std::vector<Particle> _particles;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0.f;
    float _emitCounter = 0.f;
    uint32_t _rng = 0x9E3779B9u;

    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    float _duration = DURATION_INFINITY;
    int _totalParticles = 0;
    float _emissionRate = 0.f;
    float _life = 0.f, _lifeVar = 0.f;
    float _angle = 0.f, _angleVar = 0.f;
    float _speed = 0.f, _speedVar = 0.f;
    Vec2 _gravity;
    float _radialAccel = 0.f, _radialAccelVar = 0.f;
    float _tangentialAccel = 0.f, _tangentialAccelVar = 0.f;
    float _startSize = 0.f, _startSizeVar = 0.f, _endSize = 0.f, _endSizeVar = 0.f;
    Color4F _startColor{1, 1, 1, 1}, _startColorVar{0, 0, 0, 0}, _endColor{1, 1, 1, 1}, _endColorVar{0, 0, 0, 0};
    float _startSpin = 0.f, _startSpinVar = 0.f, _endSpin = 0.f, _endSpinVar = 0.f;
    Vec2 _posVar, _sourcePosition;
    float _startRadius = 0.f, _startRadiusVar = 0.f, _endRadius = 0.f, _endRadiusVar = 0.f;
    float _rotatePerSecond = 0.f, _rotatePerSecondVar = 0.f;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Texture2D* _texture = nullptr;
    std::vector<Quad> _quads;
};

using ParticleSystemQuad = ParticleSystem;

} // namespace eng
