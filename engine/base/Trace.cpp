#include "engine/base/Trace.h"

#include <mutex>

namespace eng {

namespace {
// Never destroyed, like every process-wide state of the engine: code that runs while the program exits
// may still use it.
std::mutex& traceMutex() {
    static std::mutex* const m = new std::mutex();
    return *m;
}
Trace::Sink& traceSink() {
    static Trace::Sink* const sink = new Trace::Sink();
    return *sink;
}
// A value that holds a line break (a host-given path, say) must not split its event over two lines.
std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else out += static_cast<char>(c);
    }
    return out;
}

} // namespace

void Trace::setSink(Sink sink) {
    std::lock_guard lock(traceMutex());
    traceSink() = std::move(sink);
}

void Trace::line(const std::string& text) {
    std::lock_guard lock(traceMutex());
    if (traceSink()) traceSink()(oneLine(text));
}

bool Trace::isEnabled() {
    std::lock_guard lock(traceMutex());
    return static_cast<bool>(traceSink());
}

} // namespace eng
