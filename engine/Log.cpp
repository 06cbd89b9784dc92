/*
 * Sends each debug line to the trace, and to standard error unless quiet.
 */
#include "engine/Log.h"

#include "engine/Trace.h"

#include <atomic>
#include <cstdio>

namespace eng {

namespace {
// Atomic, so setQuiet may run while another thread logs.
std::atomic<bool> quietLog{false};
}

void Log::debug(const std::string& tag, const std::string& text) {
    if (!quietLog) std::fprintf(stderr, "D/%s: %s\n", tag.c_str(), text.c_str());
    Trace::line("log " + tag + " " + text);
}

void Log::setQuiet(bool quiet) { quietLog = quiet; }

} // namespace eng
