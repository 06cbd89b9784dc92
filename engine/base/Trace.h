#pragma once
// The trace: one line per observable event, sent to a sink when one is installed (--trace).

#include <functional>
#include <string>

namespace eng {

class Trace {
public:
    using Sink = std::function<void(const std::string&)>;
    // An empty sink turns the trace off. Lines may come from any thread; they never interleave. Control
    // characters inside a line are written as \n, \r, \t or \xHH, so every event stays one line.
    static void setSink(Sink sink);
    static void line(const std::string& text);
    static bool isEnabled();
};

} // namespace eng
