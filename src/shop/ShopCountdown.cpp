/*
 * Counts the free-coin cooldown down in minutes_ and seconds_, with minutes_ at -1 marking that
 * 00:00 has passed and one last tick is pending. Start or Resume sets the pair, Step moves it on,
 * and the text methods show the marker as 03:00.
 */
#include "shop/ShopCountdown.h"

#include <cstdio>

namespace {
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}
}  // namespace

void ShopCountdown::Start() {
    minutes_ = 3;
    seconds_ = 0;
}

bool ShopCountdown::Resume(double elapsed) {
    if (elapsed > kSeconds) return false;
    const int left = kSeconds - static_cast<int>(elapsed);
    minutes_ = left / 60;
    seconds_ = left % 60;
    return true;
}

// From 03:00, 180 calls reach 00:00, the 181st sets the -1 marker, and the 182nd reloads 03:00 and
// returns Ended.
ShopCountdown::Tick ShopCountdown::Step() {
    if (minutes_ == -1) {
        Start();
        return Tick::Ended;
    }
    if (seconds_ > 0) {
        --seconds_;
    } else if (minutes_ > 0) {
        --minutes_;
        seconds_ = 59;
    } else {
        minutes_ = -1;
    }
    return Tick::Counting;
}

std::string ShopCountdown::MinutesText() const {
    return TwoDigits(minutes_ == -1 ? 3 : minutes_);
}
std::string ShopCountdown::SecondsText() const {
    return TwoDigits(minutes_ == -1 ? 0 : seconds_);
}

double ShopCountdown::SecondsSince(const std::tm& now, int month, int day, int hour, int min, int sec) {
    std::tm nowCopy = now;
    nowCopy.tm_isdst = -1;
    const std::time_t nowT = std::mktime(&nowCopy);
    std::tm start = now;
    start.tm_mon = month;
    start.tm_mday = day;
    start.tm_hour = hour;
    start.tm_min = min;
    start.tm_sec = sec;
    start.tm_isdst = -1;
    // mktime normalises the struct it is given, so a copy is converted and start keeps its fields
    // for the try with the year before.
    std::tm startCopy = start;
    double elapsed = std::difftime(nowT, std::mktime(&startCopy));
    if (elapsed < 0) {
        start.tm_year -= 1;
        start.tm_isdst = -1;
        elapsed = std::difftime(nowT, std::mktime(&start));
    }
    return elapsed;
}
