/*
 * Turns the page's query string into the desktop program's argument list, and trace lines into
 * work for the page. parseWebQuery splits the string into pairs, decodes both halves and looks the
 * name up in kParameters, which decides whether it becomes a desktop option or is handled here.
 * The first problem fills error and ends the parse with the arguments incomplete, so callers look
 * at error before anything else.
 */
#include "WebQuery.h"

#include <charconv>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Parameter {
    const char* name;
    const char* option;  // the desktop option it becomes; null for the page's own
    bool flag;           // "=1" turns it on, "=0" leaves it off
};

const Parameter kParameters[] = {
    {"autoplay", "--autoplay", false},
    {"seed", "--seed", false},
    {"now", "--now", false},
    {"trace", "--trace", true},
    {"steps", nullptr, false},
};

constexpr int kMostSteps = 64;

} // namespace

bool decodeQueryComponent(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out.push_back(' ');
        } else if (in[i] == '%') {
            // Both digits must be there: in "%4" at the start, i + 2 is 2, which is not below the
            // size of 2.
            if (i + 2 >= in.size()) return false;
            const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // "%41" gives 4 * 16 + 1 = 65, the letter A. UTF-8 text comes through one byte at a
            // time.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return true;
}

WebQuery parseWebQuery(const std::string& search) {
    WebQuery q;
    q.arguments.push_back("ink-parlour");
    std::string rest = !search.empty() && search[0] == '?' ? search.substr(1) : search;
    size_t start = 0;
    // start may equal the size, after a trailing '&' or with an empty query; the pair is then
    // empty and start moves past the end, which stops the loop.
    while (start <= rest.size()) {
        size_t end = rest.find('&', start);
        if (end == std::string::npos) end = rest.size();
        const std::string pair = rest.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        std::string name, value;
        // Decoding comes after the split, so an escaped "%26" or "%3D" stays part of its value
        // instead of separating anything.
        if (!decodeQueryComponent(pair.substr(0, eq), name) ||
            !decodeQueryComponent(eq == std::string::npos ? "" : pair.substr(eq + 1), value)) {
            q.error = "the address has a broken %-escape in \"" + pair + "\"";
            return q;
        }
        const Parameter* known = nullptr;
        for (const Parameter& p : kParameters)
            if (name == p.name) known = &p;
        if (!known) {
            q.error = "the address asks for \"" + name + "\", which the game does not know";
            return q;
        }
        if (known->flag) {
            if (value != "0" && value != "1" && !value.empty()) {
                q.error = name + " is 1 or 0, not \"" + value + "\"";
                return q;
            }
            // An empty value counts as on, so "trace" alone does the same as "trace=1".
            if (value != "0") q.arguments.push_back(known->option);
        } else if (known->option) {
            // Option and value go in as two arguments, so a value with spaces stays whole.
            q.arguments.push_back(known->option);
            q.arguments.push_back(value);
        } else {
            int n = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // from_chars stops at the first character that is not part of the number, so the ptr
            // test is what refuses "4x"; ec covers text with no number and values too large for
            // int.
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || n < 1 || n > kMostSteps) {
                q.error = "steps is a whole number from 1 to " + std::to_string(kMostSteps) + ", not \"" + value + "\"";
                return q;
            }
            q.stepsPerFrame = n;
        }
    }
    return q;
}

TraceEffect traceEffect(const std::string& line) {
    static const std::string store = "store ", gallery = "game gallery file=";
    TraceEffect effect;
    if (line.compare(0, store.size(), store) == 0) effect.save = true;
    // The size test keeps a line with nothing after "file=" from asking for a save or a download
    // without a name.
    if (line.compare(0, gallery.size(), gallery) == 0 && line.size() > gallery.size()) {
        effect.save = true;
        effect.download = line.substr(gallery.size());
    }
    effect.mainScreen = line == "scene MainScreen";
    return effect;
}
