#pragma once
// The platform log: a few debug lines on standard error, each also traced as "log TAG TEXT".

#include <string>

namespace eng {

class Log {
public:
    static void debug(const std::string& tag, const std::string& text);
    // Tests and the headless program silence standard error without losing the trace line.
    static void setQuiet(bool quiet);
};

} // namespace eng
