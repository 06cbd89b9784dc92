// Time as the game sees it: a monotonic clock for durations and the local calendar time, both settable.
#pragma once

#include <ctime>
#include <string>

namespace eng {

// Two modes. Real: monotonic time is the system's steady clock. Stepped: time moves only by `advance`, which
// the director calls every frame with the frame's dt (headless and fixed-step runs, tests), so the same
// input gives the same times. In both modes the wall clock is a start point plus the monotonic time elapsed
// since it was set.
class Clock {
public:
    enum class Mode { Real, Stepped };

    static void setMode(Mode mode);
    static Mode getMode();
    // Seconds since an arbitrary start; never goes back.
    static double monotonicSeconds();
    // Stepped mode only; ignored in real mode.
    static void advance(double seconds);

    // Seconds since the epoch, as the game's wall clock has it now.
    static std::time_t wallTime();
    // The wall clock, broken down in the local time zone.
    static std::tm localNow();
    // The wall clock reads `t` now and runs on from there.
    static void setWallTime(std::time_t t);
    // "YYYY-MM-DD HH:MM:SS" in local time; false (and `out` untouched) when the text is not such a time.
    static bool parseLocalTime(const std::string& text, std::time_t& out);
    static std::string formatLocalTime(std::time_t t);

    // Real mode, wall clock following the system again.
    static void reset();
};

}  // namespace eng
