// Every particle file parses as a property list with the keys the engine reads, names a picture that exists,
// carries the same picture inline, and behaves as its use needs (bursts end, trails run until stopped, ...).
#include "AssetDir.h"
#include "AssetNameScanner.h"

#include <gtest/gtest.h>
#include <png.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

using soundtest::assetDir;

// A plist value as its tag name and raw text. The number is parsed on demand, because text and
// picture entries share the same map.
struct Value {
    std::string type;  // real, integer, string
    std::string text;
    // std::stod throws std::invalid_argument when the text does not start with a number, and
    // ignores whatever follows a leading number.
    double number() const { return std::stod(text); }
};

// Returns nullopt when the file can't be read or parsed, has no plist/dict, or ends on a key
// without a value. If a key occurs twice, the later value wins.
std::optional<std::map<std::string, Value>> loadPlist(const std::string& file)
{
    pugi::xml_document doc;
    if (!doc.load_file((assetDir() / file).c_str())) return std::nullopt;
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return std::nullopt;
    std::map<std::string, Value> out;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // A plist dict is a flat run of key, value, key, value, so the value is the node right
        // after its key. pugixml's default parsing drops whitespace-only text and comments, so
        // neither gets in between.
        pugi::xml_node value = key.next_sibling();
        if (!value) return std::nullopt;
        out[key.text().get()] = {value.name(), value.text().get()};
    }
    return out;
}

// Each character adds six bits and a byte leaves as soon as eight are waiting. Characters outside
// the alphabet, such as line breaks and '=', are skipped, and leftover bits are dropped. "TWE="
// gives 19, 22, 4: after 12 bits the byte 77 ('M') comes out, then with the next six the byte 97
// ('a'), and two bits remain.
std::vector<uint8_t> fromBase64(const std::string& s)
{
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else continue;
        // Bytes already written are not masked out of acc: they shift off the top, and the cast to
        // uint8_t below keeps just the eight bits wanted.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return out;
}

// Gives an empty vector on any failure, including data that unpacks to more than the 1 MiB buffer.
std::vector<uint8_t> gunzip(const std::vector<uint8_t>& in)
{
    z_stream z{};
    // 15 asks for the largest window, and adding 16 makes zlib expect a gzip header, so a bare
    // zlib stream is refused.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    std::vector<uint8_t> out(1 << 20);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // One call with Z_FINISH has to do all the work, so anything but Z_STREAM_END means damaged,
    // cut-off or oversized data. avail_out then tells how much of the buffer stayed unused.
    const int rc = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

// Keys a particle-designer reader needs for either emitter mode.
const char* const kRequiredKeys[] = {
    "maxParticles", "duration", "emitterType", "particleLifespan", "particleLifespanVariance", "angle",
    "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "radialAcceleration", "radialAccelVariance",
    "tangentialAcceleration", "tangentialAccelVariance", "maxRadius", "maxRadiusVariance", "minRadius",
    "rotatePerSecond", "rotatePerSecondVariance", "sourcePositionVariancex", "sourcePositionVariancey",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance", "startColorRed",
    "startColorGreen", "startColorBlue", "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen",
    "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
    "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
    "finishColorVarianceAlpha", "positionType", "blendFuncSource", "blendFuncDestination", "textureFileName", "textureImageData"};

using Plist = std::map<std::string, Value>;

// One particle file with the rule for its use. fits reads keys through num(), so it may run only
// once the required keys are known to be present.
struct Use {
    const char* file;
    const char* what;
    std::function<bool(const Plist&)> fits;
};

// at() throws std::out_of_range for an absent key instead of quietly giving 0.
double num(const Plist& p, const char* key) { return p.at(key).number(); }

// How many particles a finite emitter gives off: it emits maxParticles / lifespan each second while it runs.
double emitted(const Plist& p) { return num(p, "duration") * num(p, "maxParticles") / num(p, "particleLifespan"); }

// Each row becomes one test. A particle file newly named in the game's code needs a row here too,
// or the ParticleSet test fails.
const Use kUses[] = {
    // Added with auto-removal, so it must end by itself, quickly.
    {"ToolApplyParticle.plist", "a short burst that ends",
     [](const Plist& p) {
         // For example, a duration of 0.2 with 100 particles living 0.5 s emits 0.2 * 100 / 0.5 =
         // 40, enough for the minimum of 20.
         return num(p, "duration") > 0 && num(p, "duration") <= 0.5 && num(p, "angleVariance") >= 90 && emitted(p) >= 20;
     }},
    // Placed at the middle of the bottom edge: spawns across the whole width and flies upwards, then ends.
    {"ViewCmplt_StarParticle.plist", "a finite shower rising from the whole bottom edge",
     [](const Plist& p) {
         // The variance counts to either side of the emitter, so 300 means a strip 600 wide.
         return num(p, "duration") > 0 && num(p, "sourcePositionVariancex") >= 300 &&
                std::fabs(num(p, "angle") - 90) < 1 && num(p, "angleVariance") < 45 && num(p, "speed") > 0 &&
                emitted(p) >= 80;
     }},
    // Re-added every second with auto-removal: each must end by the time the next arrives.
    {"MarkerParticle.plist", "a spray that lasts about a second",
     [](const Plist& p) { return num(p, "duration") > 0.5 && num(p, "duration") <= 1.0; }},
    {"SkyParticle.plist", "an endless slow downward drift",
     [](const Plist& p) {
         // Testing the sine accepts 270 and -90 alike as straight down, and allows about 25
         // degrees of tilt either way.
         return num(p, "duration") == -1 && num(p, "speed") < 120 && num(p, "particleLifespan") >= 8 &&
                std::sin(num(p, "angle") * M_PI / 180) < -0.9;
     }},
    // The game stops these itself when they arrive; the sparks stay behind the moving emitter.
    {"CoinMoveParticle.plist", "a trail that runs until stopped",
     [](const Plist& p) { return num(p, "duration") == -1 && num(p, "positionType") == 0; }},
    {"StoreMoveParticle.plist", "a trail that runs until stopped",
     [](const Plist& p) { return num(p, "duration") == -1 && num(p, "positionType") == 0; }},
    // A ring around a level button about 130 points across, moving with its page.
    {"LevelScreenUnlockParticle.plist", "an endless ring around a button that moves with it",
     [](const Plist& p) {
         // Half of the 130-point button is 65, so a radius from 50 to 90 keeps the ring near its
         // edge. Position type 2 carries the particles along, where the trails above use 0 to
         // leave them behind.
         return num(p, "duration") == -1 && num(p, "emitterType") == 1 && num(p, "maxRadius") >= 50 &&
                num(p, "maxRadius") <= 90 && num(p, "rotatePerSecond") != 0 && num(p, "positionType") == 2;
     }},
};

// googletest finds this by argument lookup and shows the file name in place of the struct's raw
// bytes.
void PrintTo(const Use& u, std::ostream* os) { *os << u.file; }

class ParticleFile : public ::testing::TestWithParam<Use> {};

TEST_P(ParticleFile, HasTheEngineKeysAndFitsItsUse)
{
    const Use& use = GetParam();
    const auto plist = loadPlist(use.file);
    ASSERT_TRUE(plist) << use.file << " does not parse";
    for (const char* key : kRequiredKeys) EXPECT_TRUE(plist->count(key)) << use.file << " lacks " << key;
    // A missing key would make the at() calls below throw, so stop while the messages still list
    // every absent key.
    if (::testing::Test::HasFailure()) return;

    for (const auto& [key, v] : *plist) {
        if (v.type == "real" || v.type == "integer") {
            EXPECT_NO_THROW((void)v.number()) << use.file << " " << key;
        }
    }
    EXPECT_GT(num(*plist, "maxParticles"), 0);
    // Checked on its own because emitted() divides by it: a zero would give infinity, which passes
    // any minimum count.
    EXPECT_GT(num(*plist, "particleLifespan"), 0);
    EXPECT_TRUE(use.fits(*plist)) << use.file << " should be " << use.what;

    const std::string texture = plist->at("textureFileName").text;
    const std::vector<uint8_t> png = soundtest::readBytes(assetDir() / texture);
    // Must stop here on an empty file: gunzip() also returns empty on failure, and two empty
    // vectors would compare equal below.
    ASSERT_FALSE(png.empty()) << texture << " is missing";
    png_image image{};
    // libpng checks this field first and refuses the image if it is not set.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << texture;
    EXPECT_GT(image.width, 0u);
    // Only the header was read, so the reader's state has to be released by hand.
    png_image_free(&image);
    // The inline copy is the whole PNG file, gzipped and then base64-encoded, so the file's bytes
    // are compared, not its pixels.
    EXPECT_EQ(gunzip(fromBase64(plist->at("textureImageData").text)), png) << "inline picture differs from " << texture;
}

// Test names may not contain a dot, so "SkyParticle.plist" becomes "SkyParticle". File names must
// stay distinct up to their first dot.
INSTANTIATE_TEST_SUITE_P(AllParticles, ParticleFile, ::testing::ValuesIn(kUses), [](const auto& info) {
    std::string n = info.param.file;
    return n.substr(0, n.find('.'));
});

TEST(ParticleSet, GeneratorMakesEveryParticleFileTheGameNames)
{
    const std::set<std::string> named = scanGameSource(std::filesystem::path(INK_SOURCE_DIR) / "src").endingIn(".plist");
    // Catches a scan that found too little before its result is used as the reference.
    ASSERT_GE(named.size(), 5u) << "the game's code should name its particle files";
    std::set<std::string> generated;
    for (const std::string& f : soundtest::generatedFiles())
        if (f.size() > 6 && f.compare(f.size() - 6, 6, ".plist") == 0) generated.insert(f);
    // Equality works both ways: it fails for a named file that is not generated and for a
    // generated file that nothing names.
    EXPECT_EQ(generated, named);
    // Every particle file the game uses has its behaviour checked above.
    std::set<std::string> checked;
    for (const Use& u : kUses) checked.insert(u.file);
    for (const std::string& f : named) EXPECT_TRUE(checked.count(f)) << f << " has no expected behaviour";
}

}  // namespace
