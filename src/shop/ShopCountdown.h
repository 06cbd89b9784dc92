// The coin shop's free-coin cooldown as plain numbers: three minutes counted down one tick a second,
// with 00:00 held for one tick before the cooldown ends.
#pragma once

#include <ctime>
#include <string>

class ShopCountdown {
public:
    static constexpr int kSeconds = 180;

    enum class Tick { Counting, Ended };

    // A fresh cooldown at 03:00.
    void Start();
    // Continues a cooldown that began `elapsed` seconds ago; false when it is already over.
    bool Resume(double elapsed);
    // One second passes.
    Tick Step();

    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }
    // The clock's two labels; "03" and "00" while the last tick is pending.
    std::string MinutesText() const;
    std::string SecondsText() const;

    // Seconds from a start stored as month (0-11), day, hour, minute and second to now. The start takes
    // the year of now, or the year before when that would put it in the future (a cooldown across New Year).
    static double SecondsSince(const std::tm& now, int month, int day, int hour, int min, int sec);

private:
    int minutes_ = 3;
    int seconds_ = 0;
};
