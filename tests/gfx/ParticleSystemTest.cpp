/*
 * Checks that a particle effect is read from plist text or a file, that its particles are born,
 * age and die on time, and that they show up in the expected place and colour. The helpers build
 * an effect in memory: plist() merges a test's overrides into a set of defaults, embeddedTexture()
 * supplies the picture, and make() parses the result into an emitter. Tests advance time
 * themselves by calling update() in fixed steps through run(), so ages and counts can be worked
 * out by hand. Those sums rest on the defaults in plist(), so changing a default shifts the
 * results of tests that don't override it.
 */
#include "GfxFixture.h"

#include "engine/base/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/Texture2D.h"

#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

using namespace eng;
using gfxtest::colorNear;

namespace {

// Three bytes at a time become a 24-bit number that is cut into four 6-bit indexes, highest first.
// One or two bytes left over are filled up with zero bits and '=', which keeps the length a
// multiple of four: the single byte 0xFF gives indexes 63 and 48, hence "/w==".
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // The size is unsigned, so comparing i with size - 2 would wrap round for inputs shorter than
    // two bytes; adding to i does not.
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
    }
    if (i < in.size()) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// One deflate call is enough because the output buffer is sized for the worst case beforehand; a
// smaller buffer would need a loop.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer in place of
    // its own.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings given to deflateInit2, so the stream has to be set up
    // first.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(in.size())) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Cut to the bytes really written, or the unused zeros at the end would be encoded into the
    // plist too.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A white 6 x 4 picture embedded the way particle designers store it: PNG, gzip, base64.
std::string embeddedTexture() {
    std::vector<uint8_t> px(6 * 4 * 4, 255);
    Image image;
    image.initWithRawData(px.data(), 6, 4);
    return base64(gzip(image.encodePng()));
}

// Values are whole XML elements, type tag included, because they are pasted in as they are. An
// override replaces a default or adds a key the defaults lack, such as emissionRate; an empty
// value leaves its key out of the text.
std::string plist(std::map<std::string, std::string> overrides, bool withTexture = true) {
    std::map<std::string, std::string> v = {
        {"maxParticles", "<integer>50</integer>"}, {"duration", "<real>-1</real>"},
        {"emitterType", "<integer>0</integer>"}, {"particleLifespan", "<real>2</real>"},
        {"angle", "<real>90</real>"}, {"speed", "<real>100</real>"}, {"gravityx", "<real>0</real>"},
        {"gravityy", "<real>-100</real>"}, {"startParticleSize", "<real>8</real>"},
        {"finishParticleSize", "<real>2</real>"}, {"startColorRed", "<real>1</real>"},
        {"startColorGreen", "<real>0.5</real>"}, {"startColorBlue", "<real>0</real>"},
        {"startColorAlpha", "<real>1</real>"}, {"finishColorRed", "<real>0</real>"},
        {"finishColorGreen", "<real>0</real>"}, {"finishColorBlue", "<real>1</real>"},
        {"finishColorAlpha", "<real>0</real>"}, {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>1</integer>"}, {"textureFileName", "<string>spark.png</string>"},
        {"maxRadius", "<real>40</real>"}, {"minRadius", "<real>10</real>"}, {"rotatePerSecond", "<real>90</real>"},
        {"sourcePositionVariancex", "<real>0</real>"},
    };
    // Without the embedded picture the effect still names one in textureFileName, so the picture
    // then has to come from a file.
    if (withTexture) v["textureImageData"] = "<string>" + embeddedTexture() + "</string>";
    for (auto& [k, val] : overrides) v[k] = val;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (auto& [k, val] : v)
        if (!val.empty()) out += "<key>" + k + "</key>" + val + "\n";
    return out + "</dict>\n</plist>\n";
}

class ParticleSystemTest : public gfxtest::GfxTest {
protected:
    // Returns nullptr when the text is refused, after releasing the half-made object. On success
    // the autorelease pool holds the reference, so tests must not release the result themselves.
    ParticleSystem* make(std::map<std::string, std::string> overrides = {}) {
        auto* p = new ParticleSystem();
        if (!p->initWithPlistText(plist(std::move(overrides)), "")) {
            p->release();
            return nullptr;
        }
        p->autorelease();
        return p;
    }
    // Rounding instead of truncating keeps the step count exact when the product falls just under
    // a whole number: 1/60 + 1 seconds gives 61 steps, 0.05 gives 3.
    static void run(ParticleSystem* p, float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) p->update(1.f / 60.f);
    }
};

} // namespace

TEST_F(ParticleSystemTest, ReadsTheDesignersPropertiesAndEmbeddedTexture) {
    ParticleSystem* p = make();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getTotalParticles(), 50);
    EXPECT_EQ(p->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    // The defaults set no emissionRate, so it is derived: 50 particles / 2 s = 25 a second.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 25.f) << "max particles / life";
    EXPECT_EQ(p->getGravity(), Vec2(0, -100));
    EXPECT_EQ(p->getStartSize(), 8);
    EXPECT_EQ(p->getEndSize(), 2);
    EXPECT_EQ(p->getStartColor(), Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(p->getBlendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    ASSERT_TRUE(p->getTexture());
    // These are the sides of embeddedTexture()'s picture; being unequal, they would also show up a
    // swap of width and height.
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 6);
    EXPECT_EQ(p->getTexture()->getPixelsHigh(), 4);
}

TEST_F(ParticleSystemTest, RefusesFilesItCannotUse) {
    EXPECT_EQ(ParticleSystem::create("no-such-effect.plist"), nullptr);
    // One object takes three bad inputs in turn: XML that breaks off, a root that is an array
    // instead of a dict, and an effect without a picture. It is never autoreleased, hence the
    // release() at the end.
    auto* p = new ParticleSystem();
    EXPECT_FALSE(p->initWithPlistText("<plist><dict><key>maxParticles</key>", ""));
    EXPECT_FALSE(p->initWithPlistText("<plist><array/></plist>", ""));
    EXPECT_FALSE(p->initWithPlistText(plist({}, false), "")) << "no texture file and nothing embedded";
    p->release();
}

TEST_F(ParticleSystemTest, LoadsFromAFileWithTheTextureNextToIt) {
    const std::string dir = gfxtest::scratchDir();
    std::vector<uint8_t> px(3 * 3 * 4, 200);
    Image image;
    image.initWithRawData(px.data(), 3, 3);
    image.saveToFile(dir + "/fx-dir-spark.png");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // create() reads it. Nothing is embedded, so the width of 3 has to come from the PNG.
    std::ofstream(dir + "/fx-effect.plist") << plist({{"textureFileName", "<string>fx-dir-spark.png</string>"}}, false);
    ParticleSystem* p = ParticleSystem::create(dir + "/fx-effect.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 3);
}

// A search path given relative to the working directory (as `--assets shared/assets` is): the file found
// there was looked up a second time, relative to the search path again, and the effect never showed.
TEST_F(ParticleSystemTest, LoadsByNameFromARelativeSearchPath) {
    const std::filesystem::path dir = gfxtest::scratchDir();
    std::vector<uint8_t> px(2 * 2 * 4, 90);
    Image image;
    image.initWithRawData(px.data(), 2, 2);
    image.saveToFile((dir / "fx-rel-spark.png").string());
    std::ofstream(dir / "fx-rel.plist") << plist({{"textureFileName", "<string>fx-rel-spark.png</string>"}}, false);
    const std::filesystem::path before = std::filesystem::current_path();
    // From the parent directory, the scratch directory's bare name is a valid relative search
    // path.
    std::filesystem::current_path(dir.parent_path());
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({dir.filename().string()});
    ParticleSystem* p = ParticleSystem::create("fx-rel.plist");
    // The search paths and the working directory are shared by the whole process. They are put
    // back before the first ASSERT, which would leave the function on failure and pass the changes
    // on to later tests.
    files->setSearchPaths(saved);
    std::filesystem::current_path(before);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 2);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToTheMaximumAndParticlesDie) {
    ParticleSystem* p = make({{"particleLifespan", "<real>0.5</real>"}, {"maxParticles", "<integer>10</integer>"}});
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 20.f);
    // 0.25 s at 20 a second makes 5 particles, give or take one at a step boundary.
    run(p, 0.25f);
    EXPECT_NEAR(p->getParticleCount(), 5, 1);
    // Two more lifetimes pass here, so births and deaths balance at about 20 x 0.5 = 10.
    run(p, 1.0f);
    EXPECT_LE(p->getParticleCount(), 10);
    EXPECT_GE(p->getParticleCount(), 8) << "replaced as they die";
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    // Longer than the 0.5 s life, so even a particle born just before the stop is gone.
    run(p, 0.6f);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_TRUE(p->isFinished());
}

TEST_F(ParticleSystemTest, FiniteDurationStopsAndAutoRemoveTakesItOutOfTheTree) {
    Node* parent = Node::create();
    ParticleSystem* p = make({{"duration", "<real>0.2</real>"}, {"particleLifespan", "<real>0.3</real>"}});
    ASSERT_TRUE(p);
    p->setAutoRemoveOnFinish(true);
    parent->addChild(p);
    // Emission ends at 0.2 s, but the oldest particle is at most 0.25 s old and lives for 0.3 s.
    run(p, 0.25f);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), parent) << "waits for the last particle";
    // The last particle dies at about 0.5 s and this runs to 0.65 s. The emitter leaves its parent
    // on the way; the pool's reference from make() keeps p usable for the remaining updates and
    // the checks.
    run(p, 0.4f);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ResetStartsOverFromNothing) {
    ParticleSystem* p = make({{"duration", "<real>0.1</real>"}});
    // Emission stops after 0.1 s while particles live for 2 s, so some are still alive when the
    // reset has to drop them.
    run(p, 0.5f);
    ASSERT_FALSE(p->isActive());
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    // 0.05 s at 25 a second is 1.25 particles, just enough for one.
    run(p, 0.05f);
    EXPECT_GT(p->getParticleCount(), 0);
}

// Straight up at 100 with gravity -100: after 1 s about 50 high, colour and size halfway to their ends.
TEST_F(ParticleSystemTest, GravityModeMovesColoursAndSizesParticles) {
    // With one particle and a life of 2 s the derived rate would be 0.5 a second, too slow to see
    // a birth in time. At 100 a second the first step already emits, and the remaining 60 steps
    // age the particle by one second.
    ParticleSystem* p = make({{"maxParticles", "<integer>1</integer>"}, {"emissionRate", "<real>100</real>"}});
    run(p, 1.f / 60.f + 1.f);
    ASSERT_EQ(p->getParticleCount(), 1);
    const ParticleSystem::Particle& q = p->getParticles()[0];
    EXPECT_NEAR(q.pos.x, 0.f, 1e-3);
    // 100 x 1 - 100 x 1 / 2 = 50; the tolerance leaves room for the error of moving in steps.
    EXPECT_NEAR(q.pos.y, 50.f, 2.5f);
    EXPECT_NEAR(q.color.r, 0.5f, 0.02f);
    EXPECT_NEAR(q.color.b, 0.5f, 0.02f);
    EXPECT_NEAR(q.size, 5.f, 0.1f);
}

TEST_F(ParticleSystemTest, RadiusModeSpiralsFromMaxToMinRadius) {
    ParticleSystem* p = make({{"emitterType", "<integer>1</integer>"}, {"maxParticles", "<integer>1</integer>"},
                              {"emissionRate", "<real>100</real>"}});
    ASSERT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    run(p, 1.f / 60.f + 1.f);
    ASSERT_EQ(p->getParticleCount(), 1);
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // One second is half of the 2 s life: 40 - (40 - 10) / 2 = 25.
    EXPECT_NEAR(q.pos.length(), 25.f, 0.5f) << "halfway from 40 to 10";
    // Started at 90 degrees, turning 90 a second: now at about 180.
    EXPECT_NEAR(std::cos(std::atan2(-q.pos.y, -q.pos.x)), -1.f, 0.01f);
}

TEST_F(ParticleSystemTest, LivingParticlesAreDrawnWithTheirColour) {
    // Without speed or gravity the particles pile up on the emitter, and equal start and end
    // values make their age irrelevant. They blend additively, but full red plus full red stays at
    // 255, so the number of particles doesn't matter either.
    ParticleSystem* p = make({{"speed", "<real>0</real>"},
                              {"gravityy", "<real>0</real>"},
                              {"startParticleSize", "<real>20</real>"},
                              {"finishParticleSize", "<real>20</real>"},
                              {"startColorGreen", "<real>0</real>"},
                              {"finishColorRed", "<real>1</real>"},
                              {"finishColorBlue", "<real>0</real>"},
                              {"finishColorAlpha", "<real>1</real>"}});
    p->setPosition(32, 32);
    run(p, 0.1f);
    render(p);
    EXPECT_TRUE(colorNear(pixelAt(32, 32), Color4B(255, 0, 0, 255), 4));
    EXPECT_TRUE(colorNear(pixelAt(5, 5), Color4B(0, 0, 0, 255)));
}

// A free particle stays where it was emitted when the emitter moves on, also when the emitter is turned
// and scaled (the shop's coin trail is rotated by 20 degrees while it flies to the counter).
TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    struct Case {
        float rotation, scale;
    } cases[] = {{0, 1}, {20, 1}, {20, 2}, {-90, 0.5f}};
    for (const Case& c : cases) {
        // Size and colour are constant and nothing moves the particle, so a shift on screen can
        // come only from the emitter. No override picks free movement; the test relies on it being
        // the default.
        ParticleSystem* p = make({{"maxParticles", "<integer>1</integer>"},
                                  {"emissionRate", "<real>60</real>"},
                                  {"speed", "<real>0</real>"},
                                  {"gravityy", "<real>0</real>"},
                                  {"startParticleSize", "<real>6</real>"},
                                  {"finishParticleSize", "<real>6</real>"},
                                  {"finishColorRed", "<real>1</real>"},
                                  {"finishColorGreen", "<real>0.5</real>"},
                                  {"finishColorBlue", "<real>0</real>"},
                                  {"finishColorAlpha", "<real>1</real>"}});
        ASSERT_TRUE(p);
        Node* root = Node::create();
        root->addChild(p);
        p->setRotation(c.rotation);
        p->setScale(c.scale);
        p->setPosition(16, 16);
        run(p, 0.05f);
        ASSERT_EQ(p->getParticleCount(), 1);
        // Moved after the last update, so drawing alone has to make up for the new position. The
        // old spot must stay lit and the new one dark.
        p->setPosition(48, 44);
        render(root);
        EXPECT_FALSE(colorNear(pixelAt(16, 16), Color4B(0, 0, 0, 255), 40)) << "rotation " << c.rotation << " scale " << c.scale;
        EXPECT_TRUE(colorNear(pixelAt(48, 44), Color4B(0, 0, 0, 255))) << "rotation " << c.rotation << " scale " << c.scale;
    }
}
