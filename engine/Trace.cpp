/*
 * Passes trace lines to one replaceable sink. The same non-recursive mutex is held while the sink
 * runs, so a sink must not call back into Trace.
 */
#include "engine/Trace.h"

#include <mutex>

namespace eng {

namespace {
std::mutex& traceMutex() {
    static std::mutex m;
    return m;
}
Trace::Sink& traceSink() {
    static Trace::Sink sink;
    return sink;
}
} // namespace

void Trace::setSink(Sink sink) {
    std::lock_guard lock(traceMutex());
    traceSink() = std::move(sink);
}

void Trace::line(const std::string& text) {
    std::lock_guard lock(traceMutex());
    if (traceSink()) traceSink()(text);
}

bool Trace::isEnabled() {
    std::lock_guard lock(traceMutex());
    return static_cast<bool>(traceSink());
}

} // namespace eng
