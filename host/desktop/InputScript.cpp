/*
 * Turns script text into a list of commands, one line at a time. Each line loses its comment, is
 * split into words and looked up in a table that says how many numbers must follow; the numbers
 * are then converted and their meaning is checked. Whether a finger is down is the one thing
 * carried from line to line, so the order of the lines matters. The first bad line ends the work
 * with a message, and the commands read before it stay in the output, which is therefore complete
 * only after a true result.
 */
#include "InputScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

struct Syntax {
    ScriptCommand::Kind kind;
    // Zero for "key" and "shot", whose single argument is a word; parse adds that word to the
    // count itself.
    int numbers;      // how many numbers follow the command word
    const char* form; // for messages
};

const std::map<std::string, Syntax>& syntaxTable() {
    using K = ScriptCommand::Kind;
    static const std::map<std::string, Syntax> table = {
        {"wait", {K::Wait, 1, "wait SECONDS"}},
        {"tap", {K::Tap, 2, "tap X Y"}},
        {"down", {K::Down, 2, "down X Y"}},
        {"move", {K::Move, 2, "move X Y"}},
        {"up", {K::Up, 2, "up X Y"}},
        {"drag", {K::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"}},
        {"pinch", {K::Pinch, 5, "pinch CX CY D0 D1 SECONDS"}},
        {"key", {K::KeyBack, 0, "key back"}},
        {"shot", {K::Shot, 0, "shot NAME.png"}},
        {"quit", {K::Quit, 0, "quit"}},
    };
    return table;
}

// The whole word must be used up, so "1.5s" is refused. from_chars also reads "inf" and "nan",
// which the last test turns away.
bool parseFloat(const std::string& s, float& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}

// A shot is written into the screenshot directory and nowhere else: a plain file name only.
bool isPlainPngName(const std::string& n) {
    // The length test comes first because size() - 4 would wrap round on a shorter name. Five
    // characters is the least that fits, as in "a.png".
    if (n.size() < 5 || n.size() > 128 || n[0] == '.' || n.compare(n.size() - 4, 4, ".png") != 0) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

// Checks what the numbers mean, and that finger commands follow each other sensibly.
std::string checkMeaning(const ScriptCommand& c, bool& fingerDown) {
    using K = ScriptCommand::Kind;
    const auto& a = c.args;
    switch (c.kind) {
    case K::Wait:
        if (a[0] < 0 || a[0] > 3600) return "wait needs 0 to 3600 seconds";
        break;
    case K::Drag:
        if (a[4] < 0 || a[4] > 3600) return "a drag lasts 0 to 3600 seconds";
        break;
    case K::Pinch:
        if (a[2] <= 0 || a[3] <= 0) return "pinch distances must be above 0";
        if (a[4] < 0 || a[4] > 3600) return "a pinch lasts 0 to 3600 seconds";
        break;
    default: break;
    }
    // Tap, drag and pinch put down and lift their own fingers, so they need a free hand but leave
    // fingerDown alone. A "tap" between "down" and "up" is refused, while "wait" or "shot" there
    // is allowed.
    bool needsUp = c.kind == K::Tap || c.kind == K::Drag || c.kind == K::Pinch || c.kind == K::Down;
    if (needsUp && fingerDown) return "the finger is still down (an \"up\" is missing)";
    if ((c.kind == K::Move || c.kind == K::Up) && !fingerDown) return "no finger is down (a \"down\" is missing)";
    if (c.kind == K::Down) fingerDown = true;
    if (c.kind == K::Up) fingerDown = false;
    return {};
}

} // namespace

bool InputScript::parse(const std::string& text, const std::string& source, InputScript& out, std::string& error) {
    out.commands.clear();
    std::istringstream lines(text);
    std::string raw;
    bool fingerDown = false;
    for (int lineNo = 1; std::getline(lines, raw); ++lineNo) {
        // Without a '#', find gives npos and the whole line is kept. The cut is made even inside a
        // word: "shot a#b.png" becomes "shot a".
        std::string body = raw.substr(0, raw.find('#'));
        std::istringstream words(body);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = source + ":" + std::to_string(lineNo) + ": " + why + ": " + raw;
            return false;
        };
        auto it = syntaxTable().find(w[0]);
        if (it == syntaxTable().end()) return fail("unknown command \"" + w[0] + "\"");
        const Syntax& syn = it->second;
        ScriptCommand cmd{syn.kind, {}, {}, lineNo};
        // A drag needs 1 + 5 = 6 words, "key back" 1 + 0 + 1 = 2. This makes every later index
        // into w valid.
        size_t expectedWords = 1 + syn.numbers + (syn.kind == ScriptCommand::Kind::KeyBack ||
                                                  syn.kind == ScriptCommand::Kind::Shot);
        if (w.size() != expectedWords) return fail(std::string("expected \"") + syn.form + "\"");
        for (int i = 0; i < syn.numbers; ++i) {
            float v;
            if (!parseFloat(w[1 + i], v)) return fail("\"" + w[1 + i] + "\" is not a number");
            cmd.args.push_back(v);
        }
        if (syn.kind == ScriptCommand::Kind::KeyBack && w[1] != "back") return fail("the only key is \"back\"");
        if (syn.kind == ScriptCommand::Kind::Shot) {
            if (!isPlainPngName(w[1])) return fail("a shot needs a plain file name ending in .png");
            cmd.name = w[1];
        }
        if (std::string why = checkMeaning(cmd, fingerDown); !why.empty()) return fail(why);
        out.commands.push_back(std::move(cmd));
    }
    return true;
}

bool InputScript::load(const std::string& file, InputScript& out, std::string& error) {
    // A folder opens as a stream but fails (with an exception) once read: only a file is a script.
    std::error_code ec;
    std::ifstream in;
    // With ec the folder test does not throw; a missing file counts as no folder and then fails to
    // open, so both cases end in the same message. Binary mode keeps carriage returns, which the
    // word split drops as white space.
    if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open() || !in) {
        error = file + ": cannot read the script";
        return false;
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    return parse(text, file, out, error);
}
