// The coin shop's cooldown clock: what the two labels show tick by tick, how a stored start is
// resumed, and how the stored month/day/time is turned back into elapsed seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "shop/ShopCountdown.h"

namespace {

std::string Shown(const ShopCountdown& c) {
    return c.MinutesText() + ":" + c.SecondsText();
}

std::tm At(int year, int month1, int day, int hour, int min, int sec) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month1 - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    t.tm_isdst = -1;
    std::tm normalised = t;
    std::mktime(&normalised);  // fills in the week day and day of the year, as the clock does
    return normalised;
}

class ShopCountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(ShopCountdownTest, FreshCooldownCountsDownThenHoldsOneTickAndEnds) {
    ShopCountdown c;
    c.Start();
    EXPECT_EQ(Shown(c), "03:00");
    struct Case {
        int ticks;
        const char* shown;
    };
    const Case cases[] = {{1, "02:59"}, {59, "02:01"}, {60, "02:00"}, {61, "01:59"}, {179, "00:01"}, {180, "00:00"}};
    int done = 0;
    for (const Case& k : cases) {
        for (; done < k.ticks; ++done) ASSERT_EQ(c.Step(), ShopCountdown::Tick::Counting) << "tick " << done + 1;
        EXPECT_EQ(Shown(c), k.shown) << "after " << k.ticks << " ticks";
    }
    // Tick 181 leaves 00:00 and shows the reset clock; tick 182 ends the cooldown.
    EXPECT_EQ(c.Step(), ShopCountdown::Tick::Counting);
    EXPECT_EQ(Shown(c), "03:00");
    EXPECT_EQ(c.Step(), ShopCountdown::Tick::Ended);
    EXPECT_EQ(Shown(c), "03:00");
}

TEST_F(ShopCountdownTest, ResumeFromElapsedSeconds) {
    struct Case {
        double elapsed;
        bool running;
        const char* shown;      // right after resuming
        const char* afterTick;  // after the immediate tick
    };
    const Case cases[] = {
        {0, true, "03:00", "02:59"},   {100, true, "01:20", "01:19"}, {100.9, true, "01:20", "01:19"},
        {179, true, "00:01", "00:00"}, {180, true, "00:00", "03:00"}, {180.5, false, "", ""},
        {181, false, "", ""},          {86400, false, "", ""},
    };
    for (const Case& k : cases) {
        ShopCountdown c;
        c.Start();
        ASSERT_EQ(c.Resume(k.elapsed), k.running) << k.elapsed;
        if (!k.running) continue;
        EXPECT_EQ(Shown(c), k.shown) << k.elapsed;
        c.Step();
        EXPECT_EQ(Shown(c), k.afterTick) << k.elapsed;
    }
}

TEST_F(ShopCountdownTest, StoredStartIsRebuiltInTheYearOfNow) {
    struct Case {
        const char* what;
        std::tm now;
        int month, day, hour, min, sec;  // as stored: month 0-11
        double elapsed;
    };
    const Case cases[] = {
        {"same day", At(2026, 3, 10, 12, 1, 40), 2, 10, 12, 0, 0, 100},
        {"previous month", At(2026, 3, 1, 0, 0, 30), 1, 28, 23, 59, 30, 60},
        {"a month earlier", At(2026, 3, 10, 12, 0, 0), 1, 10, 12, 0, 0, 28 * 86400.0},
        // Started on New Year's Eve, opened just after midnight: the start belongs to last year.
        {"across new year", At(2027, 1, 1, 0, 1, 0), 11, 31, 23, 59, 0, 120},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(ShopCountdown::SecondsSince(k.now, k.month, k.day, k.hour, k.min, k.sec), k.elapsed) << k.what;
    }
}

}  // namespace
