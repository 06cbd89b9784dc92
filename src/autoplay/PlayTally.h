// Counts what happened in each level from the trace: customers paid, coins earned, colour wishes met,
// and the game time and frames the level took, from the shop floor's arrival to the level's completion.
#pragma once

#include <string>
#include <vector>

class PlayTally {
public:
    struct Level {
        int season = 0;
        int day = 0;
        int customers = 0;
        int coins = 0;
        int wishes = 0;
        double seconds = 0;
        long frames = 0;
    };

    // One trace line, seen in frame `frame` at game time `seconds` of the run. Returns true when the
    // line finished a level (it is then the last of `levels()`).
    bool onLine(const std::string& line, long frame, double seconds);

    const std::vector<Level>& levels() const { return levels_; }
    bool inLevel() const { return inLevel_; }
    // The finished levels added up; seconds and frames are those of the whole run given.
    Level totals(double runSeconds, long runFrames) const;

    // The summary lines on standard output.
    static std::string describe(const Level& level);
    static std::string describeTotals(const Level& totals, size_t levels);

private:
    bool inLevel_ = false;
    Level current_;
    long startFrame_ = 0;
    double startSeconds_ = 0;
    std::vector<Level> levels_;
};
