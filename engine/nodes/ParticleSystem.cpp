/*
 * Emits, moves and draws particles, with settings usually read from a plist. Loading parses the
 * top-level dictionary into strings, fills the settings and finds a texture, either as a file or
 * embedded as base64 data. From then on update emits particles at the set rate, ages and moves
 * them and drops the dead ones, and draw turns the living ones into one batch of quads. Each
 * particle gets its random values and its rates of change once, at birth, so later changes to most
 * settings affect new particles only.
 */
#include "engine/nodes/ParticleSystem.h"

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

namespace eng {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
// More than any effect of the game shows at once; a file asking for more (a damaged one) gets this many.
constexpr int kMostParticles = 10000;

// The plist's top-level dictionary as numbers and strings by key.
struct PlistValues {
    std::map<std::string, std::string> values;
    // Returns the fallback for a missing key, empty text, text that does not start with a number,
    // infinity and NaN. Trailing text is ignored, so "12px" reads as 12.
    float num(const char* key, float fallback = 0.f) const {
        auto it = values.find(key);
        if (it == values.end() || it->second.empty()) return fallback;
        char* end = nullptr;
        const float v = std::strtof(it->second.c_str(), &end);
        return end == it->second.c_str() || !std::isfinite(v) ? fallback : v;
    }
    // A whole number within [low, high]; a value outside is taken as the nearest end.
    int whole(const char* key, int fallback, int low, int high) const {
        const float v = num(key, float(fallback));
        // The range is checked before the cast, because converting a float that does not fit in an
        // int is undefined. Fractions are cut off: 2.9 becomes 2.
        return v <= float(low) ? low : v >= float(high) ? high : int(v);
    }
    std::string str(const char* key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    bool has(const char* key) const { return values.count(key) != 0; }
};

// Reads only the direct entries of the top dictionary, pairing each key with the node right after
// it. True and false become "1" and "0" so that num can read them. If a key occurs twice, the last
// value wins.
bool parsePlist(const std::string& text, PlistValues& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return false;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        if (!value) break;
        const std::string type = value.name();
        std::string v;
        if (type == "true")
            v = "1";
        else if (type == "false")
            v = "0";
        else
            v = value.text().get();
        out.values[key.text().get()] = v;
    }
    return true;
}

// Collects 6 bits per character and puts out a byte whenever 8 are ready. For "TW" the values 19
// and 22 give 1238 in 12 bits; shifted right by 4 that is 77, and 4 bits wait for the next
// character. Bits left at the end are dropped.
std::vector<uint8_t> decodeBase64(const std::string& in) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : in) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else continue; // padding and line breaks
        // Old bits simply fall off the top of the unsigned value; at most 14 low bits are needed
        // at a time.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// An emitter's picture is a few kilobytes; nothing real unpacks to more than this.
constexpr size_t kLargestEmbeddedPicture = 16u << 20;

// Embedded textures are gzip- or zlib-wrapped PNGs; zlib tells the two apart by itself.
std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    z_stream zs{};
    // 15 is the largest window size, and adding 32 turns on the detection of gzip and zlib
    // headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return out;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Input that ends too early shows up here as well: inflate can make no progress and
        // returns an error code, so a cut-off stream gives an empty result, not half a picture.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            out.clear();
            break;
        }
        // avail_out is the unused part of the buffer, so the difference is what this round
        // produced.
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        if (out.size() > kLargestEmbeddedPicture) { // a damaged or hostile stream that never ends
            out.clear();
            break;
        }
    }
    inflateEnd(&zs);
    return out;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "fx/fire.plist" gives "fx/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Clamps first, so the result fits a byte, then rounds to the nearest: 0.5 gives 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::min(1.f, std::max(0.f, v)) * 255.f)); }

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system && system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    // Reached for any failure in loading, a texture that cannot be found included; the suffix
    // marks the case where the plist itself is absent.
    Log::debugOnce("particles", "cannot read the particle file " + plistFile +
                                    (FileUtils::getInstance()->isFileExist(plistFile) ? "" : " (missing)"));
    delete system;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system && system->initWithTotalParticles(count)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystem::ParticleSystem() { _anchorPoint = Vec2(0.5f, 0.5f); }

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init() || count < 0) return false;
    setTotalParticles(count);
    _active = true;
    return true;
}

// Lowering the limit does not remove living particles; update just emits none until their number
// has fallen below it.
void ParticleSystem::setTotalParticles(int n) {
    _totalParticles = std::max(0, n);
    _particles.reserve(size_t(_totalParticles));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, so it stays alive even if the
    // old one held the last link to it.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    if (path.empty()) return false;
    // Read by its name: the found path, looked up again, would be taken relative to the search paths.
    const std::string text = files->getStringFromFile(plistFile);
    if (text.empty()) return false;
    return initWithPlistText(text, directoryOf(path));
}

// Fails without a maxParticles entry or without a usable texture. By the time the texture is
// looked for the settings are already overwritten, so a failed call leaves the system changed.
bool ParticleSystem::initWithPlistText(const std::string& plistText, const std::string& textureDir) {
    PlistValues p;
    if (!parsePlist(plistText, p) || !p.has("maxParticles")) return false;
    if (p.num("maxParticles") > float(kMostParticles))
        Log::debug("particles", "a system of " + p.str("maxParticles") + " particles keeps " +
                                    std::to_string(kMostParticles));
    if (!initWithTotalParticles(p.whole("maxParticles", 0, 0, kMostParticles))) return false;

    _duration = p.num("duration", DURATION_INFINITY);
    // Out-of-range values go to the nearest end, so an emitterType of 5 counts as 1 and selects
    // RADIUS.
    _mode = p.whole("emitterType", 0, 0, 1) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    _angle = p.num("angle");
    _angleVar = p.num("angleVariance");
    _life = p.num("particleLifespan");
    _lifeVar = p.num("particleLifespanVariance");
    _startSize = p.num("startParticleSize");
    _startSizeVar = p.num("startParticleSizeVariance");
    // Without a finish size the particles keep their start size; addParticle tests for this
    // marker.
    _endSize = p.num("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    _endSizeVar = p.num("finishParticleSizeVariance");
    _startColor = {p.num("startColorRed"), p.num("startColorGreen"), p.num("startColorBlue"), p.num("startColorAlpha")};
    _startColorVar = {p.num("startColorVarianceRed"), p.num("startColorVarianceGreen"),
                      p.num("startColorVarianceBlue"), p.num("startColorVarianceAlpha")};
    _endColor = {p.num("finishColorRed"), p.num("finishColorGreen"), p.num("finishColorBlue"),
                 p.num("finishColorAlpha")};
    _endColorVar = {p.num("finishColorVarianceRed"), p.num("finishColorVarianceGreen"),
                    p.num("finishColorVarianceBlue"), p.num("finishColorVarianceAlpha")};
    _startSpin = p.num("rotationStart");
    _startSpinVar = p.num("rotationStartVariance");
    _endSpin = p.num("rotationEnd");
    _endSpinVar = p.num("rotationEndVariance");
    _posVar = Vec2(p.num("sourcePositionVariancex"), p.num("sourcePositionVariancey"));
    _blend = {GLenum(p.whole("blendFuncSource", GL_SRC_ALPHA, 0, 0xFFFF)),
              GLenum(p.whole("blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA, 0, 0xFFFF))};
    const int positionType = p.whole("positionType", 0, 0, 2);
    _positionType = positionType == 1 ? PositionType::RELATIVE
                                       : positionType == 2 ? PositionType::GROUPED : PositionType::FREE;
    // The designer's canvas position; code normally places the system itself afterwards.
    setPosition(Vec2(p.num("sourcePositionx"), p.num("sourcePositiony")));

    _gravity = Vec2(p.num("gravityx"), p.num("gravityy"));
    _speed = p.num("speed");
    _speedVar = p.num("speedVariance");
    _radialAccel = p.num("radialAcceleration");
    _radialAccelVar = p.num("radialAccelVariance");
    _tangentialAccel = p.num("tangentialAcceleration");
    _tangentialAccelVar = p.num("tangentialAccelVariance");
    _startRadius = p.num("maxRadius");
    _startRadiusVar = p.num("maxRadiusVariance");
    _endRadius = p.num("minRadius");
    _endRadiusVar = p.num("minRadiusVariance");
    _rotatePerSecond = p.num("rotatePerSecond");
    _rotatePerSecondVar = p.num("rotatePerSecondVariance");

    // Without a rate of its own, the system emits just fast enough to keep its full number alive:
    // 200 particles living 4 seconds give 50 per second. A lifespan of zero gives rate 0, and
    // update then emits nothing.
    _emissionRate = p.has("emissionRate") ? p.num("emissionRate")
                                           : (_life > 0.f ? float(_totalParticles) / _life : 0.f);

    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string textureName = p.str("textureFileName");
    Texture2D* texture = nullptr;
    if (!textureName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        // The name is tried on the search paths first, then next to the plist.
        if (files->isFileExist(textureName))
            texture = cache->addImage(textureName);
        else if (!textureDir.empty() && files->isFileExist(textureDir + textureName))
            texture = cache->addImage(textureDir + textureName);
    }
    const std::string embedded = p.str("textureImageData");
    if (!texture && !embedded.empty()) {
        // The cache key is the texture name or, without one, a hash of the data, so systems with
        // the same key share one texture and the decoding below is done only when the cache has
        // none.
        const std::string key = "particle:" + (textureName.empty() ? std::to_string(std::hash<std::string>{}(embedded))
                                                                  : textureName);
        texture = cache->getTextureForKey(key);
        if (!texture) {
            std::vector<uint8_t> bytes = decodeBase64(embedded);
            std::vector<uint8_t> png = inflateAll(bytes);
            if (png.empty()) png = std::move(bytes); // stored without compression
            Image image;
            if (image.initWithPngData(png.data(), png.size())) texture = cache->addImage(&image, key);
        }
    }
    if (!texture) return false;
    setTexture(texture);
    return true;
}

// Returns a value from -1 to 1, used to spread each setting around its base by its variance. Every
// call advances _rng, so the order of calls decides which value a setting gets. A state other than
// zero never turns into zero.
float ParticleSystem::random11() {
    // xorshift32: cheap, deterministic and independent of the game's random source.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return float(_rng) / 2147483647.5f - 1.f;
}

// Gives the reference point stored with a particle at birth and used again in draw: a world point
// for FREE, the position within the parent for RELATIVE. GROUPED particles move with the node, so
// they need none.
Vec2 ParticleSystem::emitterWorldPosition() const {
    if (_positionType == PositionType::FREE) return convertToWorldSpace(Vec2::ZERO);
    if (_positionType == PositionType::RELATIVE) return _position;
    return Vec2::ZERO;
}

// Draws the particle's random values and works out changes per second, so that update only has to
// add them up. A colour channel going from 1 to 0 over 2 seconds changes by -0.5 per second.
void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, _life + _lifeVar * random11());
    p.pos = _sourcePosition + Vec2(_posVar.x * random11(), _posVar.y * random11());
    p.startPos = emitterWorldPosition();

    auto clamp = [](float v) { return std::min(1.f, std::max(0.f, v)); };
    const Color4F start{clamp(_startColor.r + _startColorVar.r * random11()),
                        clamp(_startColor.g + _startColorVar.g * random11()),
                        clamp(_startColor.b + _startColorVar.b * random11()),
                        clamp(_startColor.a + _startColorVar.a * random11())};
    const Color4F end{clamp(_endColor.r + _endColorVar.r * random11()), clamp(_endColor.g + _endColorVar.g * random11()),
                      clamp(_endColor.b + _endColorVar.b * random11()),
                      clamp(_endColor.a + _endColorVar.a * random11())};
    p.color = start;
    // Avoids dividing by zero. A particle with no lifetime is removed by the same update that
    // emits it, so its rates are never seen.
    const float ttl = p.timeToLive > 0.f ? p.timeToLive : 1.f;
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                    (end.a - start.a) / ttl};

    p.size = std::max(0.f, _startSize + _startSizeVar * random11());
    if (_endSize != START_SIZE_EQUAL_TO_END_SIZE) {
        const float endSize = std::max(0.f, _endSize + _endSizeVar * random11());
        p.deltaSize = (endSize - p.size) / ttl;
    }
    p.rotation = _startSpin + _startSpinVar * random11();
    const float endSpin = _endSpin + _endSpinVar * random11();
    p.deltaRotation = (endSpin - p.rotation) / ttl;

    // Angles come in degrees and are kept in radians from here on.
    const float a = (_angle + _angleVar * random11()) * kDegToRad;
    if (_mode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * random11();
        // Only the fields of the current mode are filled in, and update reads the same ones.
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        p.radius = _startRadius + _startRadiusVar * random11();
        const float endRadius = _endRadius + _endRadiusVar * random11();
        p.deltaRadius = (endRadius - p.radius) / ttl;
        p.angle = a;
        // Holds radians per second, as update adds it straight to the angle.
        p.degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * random11()) * kDegToRad;
    }
    _particles.push_back(p);
}

// Starts the emission over from the beginning and removes all living particles at once.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.f;
    _emitCounter = 0.f;
    _particles.clear();
}

// Ends the emission only; particles already in the air live out their time in update.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0.f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

std::string ParticleSystem::getDescription() const { return classNameOf(this); }

void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0.f) {
        const float interval = 1.f / _emissionRate;
        // Time is not saved up while the system is full, otherwise a burst would follow as soon as
        // places became free.
        if (int(_particles.size()) < _totalParticles) _emitCounter += dt;
        // Emits one particle per whole interval and carries the rest over: at 10 per second and a
        // step of 0.25 two are emitted and 0.05 remains.
        while (int(_particles.size()) < _totalParticles && _emitCounter > interval) {
            addParticle();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last particle fills the gap, which is cheap but does not keep the order. The
            // index stays put because the moved particle has not been updated yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            Vec2 radial;
            // At the exact centre there is no outward direction, so radial stays zero and only
            // gravity acts.
            if (p.pos.x != 0.f || p.pos.y != 0.f) radial = p.pos.getNormalized();
            // The outward direction turned a quarter counterclockwise.
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + _gravity;
            // The velocity changes first and the position then uses the new value.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is computed afresh from angle and radius, so the offset given at birth
            // has no effect in this mode. Angle 0 with radius 10 lies at (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (_autoRemoveOnFinish && isFinished() && _parent) {
        // Keep this object alive until the frame ends: the scheduler is still inside our update.
        retain();
        autorelease();
        // Cleared first so that the removal is asked for only once.
        _autoRemoveOnFinish = false;
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
    if (!_texture || _particles.empty()) return;
    const Vec2 current = emitterWorldPosition();
    // Free particles were emitted at world points; the emitter may have moved, turned or grown since.
    const Mat4 worldToNode = _positionType == PositionType::FREE ? getWorldToNodeTransform() : Mat4::IDENTITY;
    const float opacity = float(_displayedOpacity) / 255.f;
    // The buffer is a member, so its memory is reused from frame to frame.
    _quads.resize(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        // A free particle stays where it was emitted; a relative one only undoes the emitter's own moves.
        Vec2 at = p.pos;
        if (_positionType == PositionType::FREE) at += worldToNode.transformPoint(p.startPos);
        // If the emitter stood at x = 100 at birth and is now at 130, the particle shifts by -30
        // and stays behind.
        if (_positionType == PositionType::RELATIVE) at -= current - p.startPos;
        const float half = p.size * 0.5f;
        // The minus sign makes positive rotation turn clockwise, since y points up.
        const float r = -p.rotation * kDegToRad;
        const float c = std::cos(r), s = std::sin(r);
        // The node's opacity scales alpha alone; the colour channels are not multiplied by it.
        const uint8_t cr = toByte(p.color.r), cg = toByte(p.color.g), cb = toByte(p.color.b),
                      ca = toByte(p.color.a * opacity);
        // Turns a corner offset around the particle's centre and then moves it into place.
        auto corner = [&](float dx, float dy, float u, float v) {
            return Vertex{at.x + dx * c - dy * s, at.y + dx * s + dy * c, 0.f, cr, cg, cb, ca, u, v};
        };
        Quad& q = _quads[i];
        q.bl = corner(-half, -half, 0.f, 1.f);
        q.br = corner(half, -half, 1.f, 1.f);
        q.tl = corner(-half, half, 0.f, 0.f);
        q.tr = corner(half, half, 1.f, 0.f);
    }
    renderer.addQuads(_globalZOrder, _texture->mapToStorage(_quads.data(), _quads.size()), _blend, _quads.data(),
                      _quads.size(), transform);
}

} // namespace eng
