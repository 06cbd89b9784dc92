/*
 * Folds trace lines into one open level record and copies it to the finished list on completion.
 * Counts in the totals come from finished records alone, so a level still in play is left out.
 */
#include "autoplay/PlayTally.h"

#include <cstdio>

#include "autoplay/GameLine.h"

bool PlayTally::onLine(const std::string& line, long frame, double seconds) {
    // A repeated arrival inside an open level falls through, so its counts and start time carry on
    // instead of being reset.
    if (line == "scene PlayArea" && !inLevel_) {
        inLevel_ = true;
        current_ = Level{};
        startFrame_ = frame;
        startSeconds_ = seconds;
        return false;
    }
    auto game = GameLine::parse(line);
    if (!game || !inLevel_) return false;
    if (game->event == "paid") {
        ++current_.customers;
        current_.coins += game->number("coins");
        // Adds 1 when extra is exactly 1, otherwise 0.
        current_.wishes += game->number("extra") == 1;
    } else if (game->event == "level-complete") {
        current_.season = game->number("season");
        current_.day = game->number("day");
        current_.seconds = seconds - startSeconds_;
        current_.frames = frame - startFrame_;
        levels_.push_back(current_);
        // A second completion line is now ignored until the shop floor arrives again.
        inLevel_ = false;
        return true;
    }
    return false;
}

PlayTally::Level PlayTally::totals(double runSeconds, long runFrames) const {
    Level sum;
    for (const Level& l : levels_) {
        sum.customers += l.customers;
        sum.coins += l.coins;
        sum.wishes += l.wishes;
    }
    // Not summed from the levels, since the run also spends time between them; season and day stay
    // 0.
    sum.seconds = runSeconds;
    sum.frames = runFrames;
    return sum;
}

std::string PlayTally::describe(const Level& l) {
    char text[200];
    std::snprintf(text, sizeof text, "autoplay level season=%d level=%d customers=%d coins=%d wishes=%d seconds=%.1f frames=%ld",
                  l.season, l.day, l.customers, l.coins, l.wishes, l.seconds, l.frames);
    return text;
}

std::string PlayTally::describeTotals(const Level& t, size_t levels) {
    char text[200];
    std::snprintf(text, sizeof text, "autoplay total levels=%zu customers=%d coins=%d wishes=%d seconds=%.1f frames=%ld",
                  levels, t.customers, t.coins, t.wishes, t.seconds, t.frames);
    return text;
}
