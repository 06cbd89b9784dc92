#include "ParticleFiles.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace soundgen {

namespace {

ParticleDef sparkleBurst()
{
    // A quick burst of stars where a tool touches or a button is pressed.
    ParticleDef d{"ToolApplyParticle.plist", "particle_star.png"};
    // Emission runs at maxParticles / lifespan per second, so a 0.1 s burst of about forty stars needs a high cap.
    d.maxParticles = 300;
    d.duration = 0.1f;
    d.lifespan = 0.7f, d.lifespanVar = 0.25f;
    d.angle = 90, d.angleVar = 180;
    d.speed = 280, d.speedVar = 100;
    d.gravityY = -250;
    d.radialAccel = -120;
    d.sourceVarX = 8, d.sourceVarY = 8;
    d.startSize = 34, d.startSizeVar = 12, d.finishSize = 6;
    d.rotationStartVar = 180, d.rotationEnd = 180, d.rotationEndVar = 180;
    d.startColor = {1.0f, 0.92f, 0.45f, 1}, d.startColorVar = {0, 0.08f, 0.3f, 0};
    d.finishColor = {1.0f, 0.45f, 0.75f, 0};
    return d;
}

ParticleDef starShower()
{
    // Stars thrown up from the whole bottom edge that arc and fall back: the finished-tattoo celebration.
    ParticleDef d{"ViewCmplt_StarParticle.plist", "particle_star.png"};
    d.maxParticles = 260;
    d.duration = 1.2f;
    d.lifespan = 2.4f, d.lifespanVar = 0.5f;
    d.angle = 90, d.angleVar = 18;
    d.speed = 950, d.speedVar = 220;
    d.gravityY = -520;
    d.sourceVarX = 384, d.sourceVarY = 0;
    d.startSize = 46, d.startSizeVar = 16, d.finishSize = 24, d.finishSizeVar = 8;
    d.rotationStartVar = 180, d.rotationEnd = 360, d.rotationEndVar = 360;
    d.startColor = {1.0f, 0.8f, 0.4f, 1}, d.startColorVar = {0, 0.2f, 0.6f, 0};
    d.finishColor = {1.0f, 0.6f, 0.9f, 0.2f}, d.finishColorVar = {0, 0.3f, 0.1f, 0};
    return d;
}

ParticleDef inkSpray()
{
    // Fine ink mist at the needle. The drawing screen adds a fresh one every second while the needle is on the
    // line and lets each remove itself, so each runs for one second and they chain into a continuous spray.
    ParticleDef d{"MarkerParticle.plist", "particle_dot.png"};
    d.maxParticles = 36;
    d.duration = 1.0f;
    d.lifespan = 0.45f, d.lifespanVar = 0.15f;
    d.angle = 270, d.angleVar = 40;
    d.speed = 70, d.speedVar = 30;
    d.gravityY = -120;
    d.sourceVarX = 3, d.sourceVarY = 3;
    d.startSize = 10, d.startSizeVar = 4, d.finishSize = 3;
    d.startColor = {0.1f, 0.12f, 0.25f, 0.85f}, d.startColorVar = {0.05f, 0.05f, 0.1f, 0.1f};
    d.finishColor = {0.15f, 0.15f, 0.3f, 0};
    d.blendSource = 770, d.blendDestination = 771;
    return d;
}

ParticleDef skyDrift()
{
    // Soft flecks drifting slowly down across the title screen from just above its top edge.
    ParticleDef d{"SkyParticle.plist", "particle_dot.png"};
    d.maxParticles = 60;
    d.duration = -1;
    d.lifespan = 12, d.lifespanVar = 3;
    d.angle = 270, d.angleVar = 12;
    d.speed = 55, d.speedVar = 20;
    d.gravityX = 4, d.gravityY = -2;
    d.tangentialAccel = 0, d.tangentialAccelVar = 6;
    d.sourceVarX = 420, d.sourceVarY = 20;
    d.startSize = 26, d.startSizeVar = 14, d.finishSize = 18, d.finishSizeVar = 10;
    d.startColor = {1.0f, 1.0f, 1.0f, 0.75f}, d.startColorVar = {0, 0.05f, 0.1f, 0.2f};
    d.finishColor = {1.0f, 0.95f, 0.9f, 0.0f};
    return d;
}

ParticleDef coinTrail()
{
    // Golden sparks left behind by the coins flying to the counter; runs until the game stops it.
    ParticleDef d{"CoinMoveParticle.plist", "particle_glint.png"};
    d.maxParticles = 120;
    d.duration = -1;
    d.lifespan = 0.6f, d.lifespanVar = 0.2f;
    d.angle = 90, d.angleVar = 180;
    d.speed = 40, d.speedVar = 25;
    d.sourceVarX = 10, d.sourceVarY = 10;
    d.startSize = 30, d.startSizeVar = 10, d.finishSize = 8;
    d.rotationStartVar = 45, d.rotationEnd = 90, d.rotationEndVar = 45;
    d.startColor = {1.0f, 0.84f, 0.2f, 1}, d.startColorVar = {0, 0.1f, 0.1f, 0};
    d.finishColor = {1.0f, 0.6f, 0.1f, 0};
    return d;
}

ParticleDef storeTrail()
{
    // The reward flying out of the store card: a denser, quicker, whiter trail than the coin one.
    ParticleDef d{"StoreMoveParticle.plist", "particle_glint.png"};
    d.maxParticles = 150;
    d.duration = -1;
    d.lifespan = 0.4f, d.lifespanVar = 0.15f;
    d.angle = 90, d.angleVar = 180;
    d.speed = 60, d.speedVar = 30;
    d.sourceVarX = 14, d.sourceVarY = 14;
    d.startSize = 36, d.startSizeVar = 12, d.finishSize = 6;
    d.rotationStartVar = 45, d.rotationEnd = 120, d.rotationEndVar = 60;
    d.startColor = {1.0f, 0.95f, 0.6f, 1}, d.startColorVar = {0, 0.05f, 0.3f, 0};
    d.finishColor = {0.3f, 0.85f, 1.0f, 0};
    return d;
}

ParticleDef buttonGlow()
{
    // A ring of light circling the newest unlocked level button (buttons are about 130 points across).
    ParticleDef d{"LevelScreenUnlockParticle.plist", "particle_dot.png"};
    d.maxParticles = 70;
    d.duration = -1;
    d.emitterType = 1;
    d.lifespan = 1.4f, d.lifespanVar = 0.3f;
    d.angle = 90, d.angleVar = 180;
    d.speed = 0;
    d.maxRadius = 72, d.maxRadiusVar = 5, d.minRadius = 62, d.minRadiusVar = 0;
    d.rotatePerSecond = 110, d.rotatePerSecondVar = 20;
    d.startSize = 30, d.startSizeVar = 10, d.finishSize = 12, d.finishSizeVar = 4;
    d.startColor = {1.0f, 0.9f, 0.45f, 0.9f}, d.startColorVar = {0, 0.1f, 0.2f, 0.1f};
    d.finishColor = {1.0f, 0.7f, 0.3f, 0};
    // The button sits in a page that slides sideways; the ring has to slide with it.
    d.positionType = 2;
    return d;
}

std::string number(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

const std::vector<ParticleDef>& particleTable()
{
    static const std::vector<ParticleDef> table = {sparkleBurst(), starShower(), inkSpray(), skyDrift(),
                                                   coinTrail(),    storeTrail(), buttonGlow()};
    return table;
}

std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& bytes)
{
    z_stream z{};
    // 15 + 16: a gzip wrapper; zlib writes a zero time stamp, so the output is the same every run.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&z, bytes.size()) + 32);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const size_t used = out.size() - z.avail_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return {};
    out.resize(used);
    return out;
}

std::string writeParticlePlist(const ParticleDef& d, const std::vector<uint8_t>& textureBytes)
{
    // std::map keeps the keys sorted, as property-list editors write them.
    std::map<std::string, std::string> reals;
    std::map<std::string, std::string> ints;
    std::map<std::string, std::string> strings;
    auto real = [&](const char* k, float v) { reals[k] = number(v); };
    auto colour = [&](const std::string& prefix, const Rgba& c) {
        reals[prefix + "Red"] = number(c.r);
        reals[prefix + "Green"] = number(c.g);
        reals[prefix + "Blue"] = number(c.b);
        reals[prefix + "Alpha"] = number(c.a);
    };
    ints["maxParticles"] = std::to_string(d.maxParticles);
    ints["emitterType"] = std::to_string(d.emitterType);
    ints["blendFuncSource"] = std::to_string(d.blendSource);
    ints["blendFuncDestination"] = std::to_string(d.blendDestination);
    ints["positionType"] = std::to_string(d.positionType);
    ints["yCoordFlipped"] = "1";
    real("duration", d.duration);
    real("particleLifespan", d.lifespan);
    real("particleLifespanVariance", d.lifespanVar);
    real("angle", d.angle);
    real("angleVariance", d.angleVar);
    real("speed", d.speed);
    real("speedVariance", d.speedVar);
    real("gravityx", d.gravityX);
    real("gravityy", d.gravityY);
    real("radialAcceleration", d.radialAccel);
    real("radialAccelVariance", d.radialAccelVar);
    real("tangentialAcceleration", d.tangentialAccel);
    real("tangentialAccelVariance", d.tangentialAccelVar);
    real("maxRadius", d.maxRadius);
    real("maxRadiusVariance", d.maxRadiusVar);
    real("minRadius", d.minRadius);
    real("minRadiusVariance", d.minRadiusVar);
    real("rotatePerSecond", d.rotatePerSecond);
    real("rotatePerSecondVariance", d.rotatePerSecondVar);
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", d.sourceVarX);
    real("sourcePositionVariancey", d.sourceVarY);
    real("startParticleSize", d.startSize);
    real("startParticleSizeVariance", d.startSizeVar);
    real("finishParticleSize", d.finishSize);
    real("finishParticleSizeVariance", d.finishSizeVar);
    real("rotationStart", d.rotationStart);
    real("rotationStartVariance", d.rotationStartVar);
    real("rotationEnd", d.rotationEnd);
    real("rotationEndVariance", d.rotationEndVar);
    colour("startColor", d.startColor);
    colour("startColorVariance", d.startColorVar);
    colour("finishColor", d.finishColor);
    colour("finishColorVariance", d.finishColorVar);
    std::string name = d.file;
    strings["configName"] = name.substr(0, name.rfind('.'));
    strings["textureFileName"] = d.texture;
    strings["textureImageData"] = base64(gzip(textureBytes));

    std::map<std::string, std::string> all;
    for (auto& [k, v] : reals) all[k] = "<real>" + v + "</real>";
    for (auto& [k, v] : ints) all[k] = "<integer>" + v + "</integer>";
    for (auto& [k, v] : strings) all[k] = "<string>" + v + "</string>";

    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (auto& [k, v] : all) out += "\t<key>" + k + "</key>\n\t" + v + "\n";
    out += "</dict>\n</plist>\n";
    return out;
}

}  // namespace soundgen
