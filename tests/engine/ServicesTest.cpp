// Random source, clocks, and the matrix and rectangle maths everything else stands on.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Types.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

TEST(Random, SameSeedSameNumbersAndAnInjectedSource) {
    Random::seed(1234);
    std::vector<uint32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::next());
    Random::seed(1234);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::next(), first[i]);
    // A few repeats are tolerated, but a stuck or very short sequence is not.
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), 95u);
    // The 32-bit Mersenne twister's first output for this seed pins the algorithm down across builds.
    Random::seed(5489);
    EXPECT_EQ(Random::next(), 3499211612u);

    uint32_t n = 0;
    Random::setSource([&n] { return n++; });
    EXPECT_EQ(Random::next(), 0u);
    EXPECT_EQ(Random::next(), 1u);
    // The largest 32-bit value is the hard case for nextFloat: converted to float it rounds up to
    // 2^32, so a plain division by 2^32 would give exactly 1 and break the half-open range.
    Random::setSource([] { return 0xffffffffu; });
    EXPECT_LT(Random::nextFloat(), 1.f);
    // The source is static state shared by the whole process, so the injected one is removed
    // before other tests draw numbers.
    Random::setSource(nullptr);
}

TEST(Clock, ParsesOnlyRealLocalTimes) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The pairs probe the borders: 29 February exists in 2024 but not in 2023, month 13 and hour
    // 24 are refused instead of rolling over, and the text must match completely, with no missing
    // time and no trailing character.
    const Case cases[] = {{"2026-12-23 18:30:00", true}, {"2024-02-29 00:00:00", true},
                          {"2023-02-29 00:00:00", false}, {"2026-13-01 00:00:00", false},
                          {"2026-12-23", false},          {"2026-12-23 18:30:00x", false},
                          {"", false},                    {"2026-12-23 24:00:00", false}};
    for (const Case& c : cases) {
        // 7 is a marker: a failed parse must leave the output argument untouched.
        std::time_t t = 7;
        EXPECT_EQ(Clock::parseLocalTime(c.text, t), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(Clock::formatLocalTime(t), c.text);
        else
            EXPECT_EQ(t, 7);
    }
}

TEST_F(EngineTest, SteppedClockFollowsTheFramesAndTheWallClockRunsOnFromItsStart) {
    std::time_t start = 0;
    ASSERT_TRUE(Clock::parseLocalTime("2026-12-31 23:59:30", start));
    Clock::setWallTime(start);
    // Only differences from this baseline are compared, so the clock's starting value does not
    // matter.
    const double before = Clock::monotonicSeconds();
    step(60 * 45);  // 45 s of frames
    EXPECT_NEAR(Clock::monotonicSeconds() - before, 45.0, 1e-3);
    std::tm now = Clock::localNow();
    EXPECT_EQ(now.tm_year + 1900, 2027);
    // tm_mon counts from 0, so 0 is January. Starting 30 s before midnight, 45 s of frames end at
    // 00:00:15 on the first day of 2027.
    EXPECT_EQ(now.tm_mon, 0);
    EXPECT_EQ(now.tm_mday, 1);
    EXPECT_EQ(now.tm_sec, 15);
    Clock::advance(-5.0);  // never goes back
    EXPECT_NEAR(Clock::monotonicSeconds() - before, 45.0, 1e-3);
}

TEST_F(EngineTest, LogLinesAreAlsoTraced) {
    std::vector<std::string> lines;
    Log::setSink([&](const std::string& tag, const std::string& text) { lines.push_back(tag + "|" + text); });
    Log::debug("Ads", "reward 20");
    // The sink refers to the local vector and must be uninstalled before that goes out of scope.
    Log::setSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"Ads|reward 20"}));
    // The same line also reaches the fixture's trace, prefixed with "log" and joined by spaces.
    EXPECT_EQ(trace, (std::vector<std::string>{"log Ads reward 20"}));
}

TEST(Mat4, InverseAndComposition) {
    // The rightmost factor acts first: (1, 0) is scaled to (2, 0), rotated, then shifted by (10,
    // -4). The angle is in radians and counter-clockwise, unlike Node::setRotation, which takes
    // clockwise degrees.
    Mat4 m = Mat4::createTranslation(10, -4, 2) * Mat4::createRotationZ(0.7f) * Mat4::createScale(2, 3, 1);
    Mat4 inv;
    ASSERT_TRUE(m.inverse(inv));
    Mat4 id = m * inv;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Mat4::IDENTITY.m[i], 1e-5f) << i;
    EXPECT_TRUE(m.transformPoint(Vec2(1, 0)).fuzzyEquals(Vec2(10 + 2 * std::cos(0.7f), -4 + 2 * std::sin(0.7f)), 1e-4f));
    // A zero scale flattens one axis and cannot be undone. Besides returning false, inverse
    // overwrites the earlier result in inv with the identity.
    EXPECT_FALSE(Mat4::createScale(0, 1, 1).inverse(inv));
    EXPECT_EQ(inv, Mat4::IDENTITY);
}

TEST(Rect, EdgesCountAsInside) {
    // The arguments are origin and size, so the far corner is (10 + 30, 20 + 40) = (40, 60).
    Rect r(10, 20, 30, 40);
    const std::pair<Vec2, bool> points[] = {{{10, 20}, true}, {{40, 60}, true},     {{25, 40}, true},
                                            {{9.99f, 30}, false}, {{25, 60.01f}, false}};
    for (const auto& [p, inside] : points) EXPECT_EQ(r.containsPoint(p), inside) << p.x << "," << p.y;
    // Sharing just that corner counts as an intersection; starting at x = 41, one past the right
    // edge, does not.
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(41, 20, 5, 5)));
    EXPECT_EQ(Vec2(3, 4).length(), 5.f);
    EXPECT_EQ(Vec2(1, 1).distance(Vec2(4, 5)), 5.f);
}

}  // namespace
