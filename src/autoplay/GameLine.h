// A "game EVENT key=value ..." trace line taken apart, for the bot and its tally.
#pragma once

#include <map>
#include <optional>
#include <string>

struct GameLine {
    std::string event;
    std::map<std::string, std::string> fields;

    // Nothing when the line is not a game event.
    static std::optional<GameLine> parse(const std::string& traceLine);
    // The field as a whole number, or the fallback when it is missing or not one.
    int number(const std::string& key, int fallback = 0) const;
};
