#pragma once
// The platform log: tagged debug lines (standard error on the desktop), each also traced as "log TAG TEXT".

#include <functional>
#include <string>

namespace eng {

class Log {
public:
    static void debug(const std::string& tag, const std::string& text);
    // Replaces where lines go (tests capture them); an empty function restores standard error.
    static void setSink(std::function<void(const std::string& tag, const std::string& text)> sink);
};

} // namespace eng
