/*
 * Writes debug lines to the installed sink, or to standard error without one, and then passes them
 * to the trace. One mutex guards the sink and another the set of lines already written; debugOnce
 * releases the second before it calls debug.
 */
#include "engine/base/Log.h"

#include "engine/base/Trace.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace eng {

namespace {
using Sink = std::function<void(const std::string&, const std::string&)>;
// Never destroyed, like every process-wide state of the engine: code that runs while the program exits
// may still use it.
std::mutex& logMutex() {
    static std::mutex* const m = new std::mutex();
    return *m;
}
Sink& logSink() {
    static Sink* const sink = new Sink();
    return *sink;
}
std::mutex& onceMutex() {
    static std::mutex* const m = new std::mutex();
    return *m;
}
std::set<std::string>& onceLines() {
    static auto* const lines = new std::set<std::string>();
    return *lines;
}
} // namespace

void Log::debug(const std::string& tag, const std::string& text) {
    {
        // The sink runs with this mutex held, so it must not call debug or setSink itself: the
        // mutex is not recursive.
        std::lock_guard lock(logMutex());
        if (logSink())
            logSink()(tag, text);
        else
            std::fprintf(stderr, "D/%s: %s\n", tag.c_str(), text.c_str());
    }
    Trace::line("log " + tag + " " + text);
}

void Log::debugOnce(const std::string& tag, const std::string& text) {
    {
        std::lock_guard lock(onceMutex());
        // The line break keeps "ab" + "c" and "a" + "bc" apart as keys.
        if (!onceLines().insert(tag + '\n' + text).second) return;
    }
    debug(tag, text);
}

void Log::forgetOnce() {
    std::lock_guard lock(onceMutex());
    onceLines().clear();
}

void Log::setSink(std::function<void(const std::string& tag, const std::string& text)> sink) {
    std::lock_guard lock(logMutex());
    logSink() = std::move(sink);
}

} // namespace eng
