/*
 * Keeps one process-wide time state behind a mutex. Monotonic time follows the steady clock or, in
 * stepped mode, a counter moved by advance. Wall time is the system's until it is set; from then
 * on it is the set value plus the monotonic time elapsed since, so it follows whichever mode is
 * active. The text conversions use the local time zone and do not touch the state.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
struct ClockState {
    std::mutex mutex;
    Clock::Mode mode = Clock::Mode::Real;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    double stepped = 0.0;
    bool wallSet = false;
    std::time_t wallStart = 0;
    double wallSetAt = 0.0;  // monotonic seconds when the wall clock was set
};
// Never destroyed, like every process-wide state of the engine: code that runs while the program exits
// may still use it.
ClockState& state() {
    static ClockState* const s = new ClockState();
    return *s;
}
// The caller must hold the mutex. It is not recursive, so locked code uses this and not
// monotonicSeconds().
double monotonicLocked(const ClockState& s) {
    if (s.mode == Clock::Mode::Stepped) return s.stepped;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.realStart).count();
}
}  // namespace

void Clock::setMode(Mode mode) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.mode == mode) return;
    // Keep the wall clock continuous across the switch.
    std::time_t wallNow = s.wallSet ? s.wallStart + static_cast<std::time_t>(monotonicLocked(s) - s.wallSetAt)
                                    : std::time(nullptr);
    bool wasSet = s.wallSet;
    // Must be read before the mode changes, since it is the value the new mode continues from:
    // 12.5 s in real mode makes the stepped counter start at 12.5.
    double now = monotonicLocked(s);
    s.mode = mode;
    if (mode == Mode::Stepped) s.stepped = now;
    else s.realStart = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(now));
    // A wall clock that was never set keeps following the system and needs no new anchor.
    if (wasSet) {
        s.wallStart = wallNow;
        s.wallSetAt = monotonicLocked(s);
    }
}

Clock::Mode Clock::getMode() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.mode;
}

double Clock::monotonicSeconds() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return monotonicLocked(s);
}

void Clock::advance(double seconds) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ignored in real mode, and zero or negative steps are dropped, so stepped time never runs
    // backwards.
    if (s.mode == Mode::Stepped && seconds > 0.0) s.stepped += seconds;
}

std::time_t Clock::wallTime() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.wallSet) return std::time(nullptr);
    // Whole seconds only: set at monotonic 10.0 and read at 12.9, the clock has moved by 2.
    return s.wallStart + static_cast<std::time_t>(monotonicLocked(s) - s.wallSetAt);
}

std::tm Clock::localNow() {
    // wallTime takes the lock and releases it, so none may be held here.
    std::time_t t = wallTime();
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::setWallTime(std::time_t t) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.wallSet = true;
    s.wallStart = t;
    s.wallSetAt = monotonicLocked(s);
}

bool Clock::parseLocalTime(const std::string& text, std::time_t& out) {
    int year, month, day, hour, minute, second;
    char tail;
    // The extra %c matches only when something follows the seconds; "2024-01-02 03:04:05x"
    // converts 7 fields and is refused, as is text with fewer than 6.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::tm check = tm;
    std::time_t t = std::mktime(&check);
    if (t == static_cast<std::time_t>(-1)) return false;
    // mktime rolls 31 February over into March; such a date is not a date.
    if (check.tm_mday != day || check.tm_mon != month - 1) return false;
    out = t;
    return true;
}

std::string Clock::formatLocalTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

void Clock::reset() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mode = Mode::Real;
    // Monotonic time starts again from 0. The other wall fields may keep old values, as they are
    // read only while wallSet is true.
    s.realStart = std::chrono::steady_clock::now();
    s.stepped = 0.0;
    s.wallSet = false;
}

}  // namespace eng
