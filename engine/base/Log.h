#pragma once
// The platform log: tagged debug lines (standard error on the desktop), each also traced as "log TAG TEXT".

#include <functional>
#include <string>

namespace eng {

class Log {
public:
    static void debug(const std::string& tag, const std::string& text);
    // The same, but a line already written once is not written again: a file that is missing or damaged
    // is named once however often the game asks for it.
    static void debugOnce(const std::string& tag, const std::string& text);
    // Forgets which lines were written once (tests that start afresh).
    static void forgetOnce();
    // Replaces where lines go (tests capture them); an empty function restores standard error.
    static void setSink(std::function<void(const std::string& tag, const std::string& text)> sink);
};

} // namespace eng
