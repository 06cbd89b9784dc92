/*
 * Reads back what GameEvent writes: parse checks the prefix and splits the rest on whitespace, and
 * number converts a field on demand.
 */
#include "autoplay/GameLine.h"

#include <charconv>
#include <sstream>

std::optional<GameLine> GameLine::parse(const std::string& traceLine) {
    static const std::string kPrefix = "game ";
    if (traceLine.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    std::istringstream words(traceLine.substr(kPrefix.size()));
    GameLine line;
    if (!(words >> line.event)) return std::nullopt;
    for (std::string word; words >> word;) {
        // The split is at the first equals sign, so a=b=c gives key a with value b=c; a repeated
        // key keeps its last value.
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        line.fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return line;
}

int GameLine::number(const std::string& key, int fallback) const {
    auto it = fields.find(key);
    if (it == fields.end()) return fallback;
    int n = 0;
    const std::string& s = it->second;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole value must convert: 12px stops early and gives the fallback, as does a number too
    // big for int.
    return ec == std::errc() && end == s.data() + s.size() ? n : fallback;
}
