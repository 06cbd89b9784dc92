#include "DesktopOptions.h"

#include "engine/Clock.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>

namespace {

template <typename T>
bool parseWhole(const std::string& s, T& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool parseWindowSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseWhole(s.substr(0, x), w) && parseWhole(s.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 16384 &&
           h <= 16384;
}

} // namespace

const char* desktopUsage() {
    return "usage: ink-parlour [options]\n"
           "  --headless               no window: off-screen drawing, recorded audio, fixed step\n"
           "  --assets DIR             where the generated assets are\n"
           "  --data-dir DIR           where the save lives (default $XDG_DATA_HOME/ink-parlour)\n"
           "  --seed N                 seed of the random source\n"
           "  --now \"YYYY-MM-DD HH:MM:SS\"  the wall clock starts there\n"
           "  --fixed-step             1/60 s per frame regardless of real time\n"
           "  --script FILE            feed input from a script\n"
           "  --frames N               stop after N frames\n"
           "  --screenshot-dir DIR     where shot writes (default: the working directory)\n"
           "  --trace                  one line per observable event on standard output\n"
           "  --window WxH             window size (default 3:4, fitting the screen)\n"
           "  --video-fail             simulated rewarded videos fail instead of paying out\n"
           "  --draw-shots-only        headless: draw only the frames a shot is taken of\n";
}

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& o, std::string& error) {
    using Flag = std::function<void()>;
    using Valued = std::function<bool(const std::string&)>;
    const std::map<std::string, Flag> flags = {
        {"--headless", [&] { o.headless = true; }},   {"--fixed-step", [&] { o.fixedStep = true; }},
        {"--trace", [&] { o.trace = true; }},         {"--video-fail", [&] { o.videoFail = true; }},
        {"--help", [&] { o.help = true; }},           {"-h", [&] { o.help = true; }},
        {"--draw-shots-only", [&] { o.drawShotsOnly = true; }},
    };
    const std::map<std::string, Valued> valued = {
        {"--assets", [&](const std::string& v) { o.assetsDir = v; return !v.empty(); }},
        {"--data-dir", [&](const std::string& v) { o.dataDir = v; return !v.empty(); }},
        {"--script", [&](const std::string& v) { o.scriptFile = v; return !v.empty(); }},
        {"--screenshot-dir", [&](const std::string& v) { o.screenshotDir = v; return !v.empty(); }},
        {"--seed", [&](const std::string& v) { uint32_t s; return parseWhole(v, s) && (o.seed = s, true); }},
        {"--frames", [&](const std::string& v) { long n; return parseWhole(v, n) && n > 0 && (o.frames = n, true); }},
        {"--now", [&](const std::string& v) { std::time_t t; return eng::Clock::parseLocalTime(v, t) && (o.now = t, true); }},
        {"--window", [&](const std::string& v) { return parseWindowSize(v, o.windowWidth, o.windowHeight); }},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (auto f = flags.find(arg); f != flags.end() && !inlineValue) {
            f->second();
            continue;
        }
        auto v = valued.find(arg);
        if (v == valued.end()) {
            error = "unknown option \"" + std::string(argv[i]) + "\"";
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!v->second(value)) {
            error = "bad value \"" + value + "\" for " + arg;
            return false;
        }
    }
    if (o.headless) o.fixedStep = true;
    return true;
}
