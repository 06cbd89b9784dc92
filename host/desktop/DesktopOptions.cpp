/*
 * Holds the command line's options in one table and derives the parser, the usage text and the
 * manual page from it. Each row carries its names, its value's placeholder, its help and a setter
 * that stores the value and reports whether it was acceptable. parseDesktopOptions looks up each
 * argument, finds its value and calls the setter; checks that involve several options wait until
 * the whole line has been read. An option added to the table therefore appears in all three places
 * without further changes.
 */
#include "DesktopOptions.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <charconv>

#ifndef INK_PARLOUR_VERSION
#error "INK_PARLOUR_VERSION comes from the project's version in CMake"
#endif

namespace {

// Accepts a number only when it fills the whole string: "12" passes, while "12x", " 12", "+12" and
// an empty string fail, as does a number too large for T. A failure may still have written out:
// "12x" leaves 12 there, which is why several setters parse into a local first.
template <typename T>
bool parseWhole(const std::string& s, T& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Splits at the first x, so "800x600" gives 800 and 600, while "800x600x2" fails because "600x2"
// is not a whole number. Each side must be 16 to 16384. w and h may have been changed even when
// the result is false.
bool parseWindowSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseWhole(s.substr(0, x), w) && parseWhole(s.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 16384 &&
           h <= 16384;
}

using Setter = std::function<bool(DesktopOptions&, const std::string&)>;

// The assignment's own value, true, is returned, so setting a flag cannot fail.
Setter flag(bool DesktopOptions::*member) {
    return [member](DesktopOptions& o, const std::string&) { return o.*member = true; };
}

// A path-like value: anything but empty.
Setter text(std::string DesktopOptions::*member) {
    return [member](DesktopOptions& o, const std::string& v) {
        o.*member = v;
        return !v.empty();
    };
}

// Matches the full name or the short one exactly; abbreviations are not recognised. The pointer
// leads into the static table and stays valid for the rest of the program.
const DesktopOption* findOption(const std::string& arg) {
    const auto& table = desktopOptionTable();
    auto it = std::find_if(table.begin(), table.end(), [&](const DesktopOption& d) {
        // Without the emptiness test, an empty argument would match the first option that has no
        // short name.
        return d.name == arg || (!d.shortName.empty() && d.shortName == arg);
    });
    return it == table.end() ? nullptr : &*it;
}

// The left column of the usage text, such as "-h, --help" or "--seed N". desktopUsage also
// measures it, so the width and the printed text agree.
std::string optionHead(const DesktopOption& d) {
    std::string head = d.shortName.empty() ? d.name : d.shortName + ", " + d.name;
    if (!d.value.empty()) head += " " + d.value;
    return head;
}

// roff reads a line starting with a dot or a quote as a request, and a backslash as an escape.
std::string roff(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Works character by character, so an added backslash is not escaped again; "--seed"
        // becomes "\-\-seed".
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // The \& prints nothing but moves the dot or quote away from the start of the line; elsewhere
    // in the text they need no help.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

} // namespace

// Built on the first call and shared afterwards. The row order is the order in the usage text and
// the manual page. An empty third field means that the option takes no value, and the parser
// relies on this.
const std::vector<DesktopOption>& desktopOptionTable() {
    static const std::vector<DesktopOption> table = {
        {"--headless", "", "", "no window: off-screen drawing, recorded audio, fixed step", flag(&DesktopOptions::headless)},
        {"--assets", "", "DIR", "where the generated assets are (default: found next to the program)",
         text(&DesktopOptions::assetsDir)},
        {"--data-dir", "", "DIR", "where the save lives (default $XDG_DATA_HOME/ink-parlour)",
         text(&DesktopOptions::dataDir)},
        {"--seed", "", "N", "seed of the random source (0 to 4294967295)",
         [](DesktopOptions& o, const std::string& v) {
             // Parsed into a local so that a bad value leaves the seed untouched. The comma
             // expression yields true even for seed 0, and 4294967296 is refused because it does
             // not fit in 32 bits.
             uint32_t s;
             return parseWhole(v, s) && (o.seed = s, true);
         }},
        {"--now", "", "\"YYYY-MM-DD HH:MM:SS\"", "the wall clock starts there (local time)",
         [](DesktopOptions& o, const std::string& v) {
             std::time_t t;
             return eng::Clock::parseLocalTime(v, t) && (o.now = t, true);
         }},
        {"--fixed-step", "", "", "1/60 s per frame regardless of real time", flag(&DesktopOptions::fixedStep)},
        {"--script", "", "FILE", "feed input from a script", text(&DesktopOptions::scriptFile)},
        {"--frame-times", "", "FILE",
         "write each frame's length in milliseconds to FILE, one line a frame (a 1 after it: the scene changed)",
         text(&DesktopOptions::frameTimesFile)},
        {"--frames", "", "N", "stop after N frames",
         [](DesktopOptions& o, const std::string& v) {
             long n;
             return parseWhole(v, n) && n > 0 && (o.frames = n, true);
         }},
        {"--screenshot-dir", "", "DIR",
         "where a script's shot writes (default: the working directory); with --autoplay, the finished tattoos",
         [](DesktopOptions& o, const std::string& v) {
             o.screenshotDir = v;
             // Records that the option was given, which the directory's text alone would not tell
             // from a default.
             o.screenshotDirGiven = true;
             return !v.empty();
         }},
        {"--trace", "", "", "one line per observable event on standard output", flag(&DesktopOptions::trace)},
        {"--window", "", "WxH", "window size (default 3:4, fitting the screen)",
         [](DesktopOptions& o, const std::string& v) { return parseWindowSize(v, o.windowWidth, o.windowHeight); }},
        {"--video-fail", "", "", "simulated rewarded videos fail instead of paying out", flag(&DesktopOptions::videoFail)},
        {"--draw-shots-only", "", "", "headless: draw only the frames a shot is taken of",
         flag(&DesktopOptions::drawShotsOnly)},
        {"--gallery-dir", "", "DIR", "where finished tattoos are kept as pictures (default: gallery in the data directory)",
         text(&DesktopOptions::galleryDir)},
        {"--autoplay", "", "LEVELS", "the player bot plays LEVELS levels (1 to 1000); in a window a click or key takes over",
         [](DesktopOptions& o, const std::string& v) {
             return parseWhole(v, o.autoplayLevels) && o.autoplayLevels > 0 && o.autoplayLevels <= 1000;
         }},
        {"--help", "-h", "", "show the options and stop", flag(&DesktopOptions::help)},
        {"--version", "", "", "show the version and stop", flag(&DesktopOptions::version)},
    };
    return table;
}

// Applies the arguments from left to right and stops at the first bad one with a message in error.
// Options before it have already been stored in o by then. When an option with a value is
// repeated, the later value replaces the earlier one.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first equals sign only, so "--script=a=b" has the value "a=b". Arguments
        // that do not start with two dashes are left whole.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const DesktopOption* d = findOption(arg);
        // A flag written with a value, such as "--trace=1", is refused here too; the message
        // quotes the argument as typed.
        if (!d || (d->value.empty() && inlineValue)) {
            error = "unknown option \"" + std::string(argv[i]) + "\"";
            return false;
        }
        if (!d->value.empty() && !inlineValue) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, even one starting with dashes, and
            // moves i past it so that it is not read as an option.
            value = argv[++i];
        }
        if (!d->set(o, value)) {
            error = "bad value \"" + value + "\" for " + arg;
            return false;
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (o.autoplayLevels > 0 && !o.scriptFile.empty()) {
        error = "--autoplay and --script cannot be used together: both would move the same finger";
        return false;
    }
    // Headless runs always use the fixed step, whether or not it was asked for.
    if (o.headless) o.fixedStep = true;
    return true;
}

// Goes through the table twice: first to find the widest head, then to pad each one to it plus two
// spaces. The widest is the 27 characters of --now with its value, so "--trace" with 7 gets 22
// spaces. As no head exceeds width, the subtraction cannot go below zero.
std::string desktopUsage() {
    size_t width = 0;
    for (const DesktopOption& d : desktopOptionTable()) width = std::max(width, optionHead(d).size());
    std::string out = "usage: ink-parlour [options]\n";
    for (const DesktopOption& d : desktopOptionTable()) {
        std::string head = optionHead(d);
        out += "  " + head + std::string(width + 2 - head.size(), ' ') + d.help + "\n";
    }
    return out;
}

std::string desktopVersionLine() { return std::string("ink-parlour ") + INK_PARLOUR_VERSION; }

// The fixed passages are already escaped for roff by hand; only the strings from the option table
// pass through roff().
std::string desktopManPage() {
    std::string out = ".TH INK\\-PARLOUR 6 \"\" \"Ink Parlour " INK_PARLOUR_VERSION "\" \"Games\"\n"
                      ".SH NAME\n"
                      "ink\\-parlour \\- run a tattoo parlour\n"
                      ".SH SYNOPSIS\n"
                      ".B ink\\-parlour\n"
                      "[\\fIoptions\\fR]\n"
                      ".SH DESCRIPTION\n"
                      "A casual game about running a tattoo parlour. Customers walk into the studio and ask for a\n"
                      "tattoo on a body part, in a category and in colours; pick a design from the book, place it as\n"
                      "a sticker, peel it, trace it with the tattoo machine and fill it with colours by tapping.\n"
                      ".PP\n"
                      "The left mouse button is a finger; the mouse wheel, or dragging with Ctrl held, pinches;\n"
                      "Escape or Backspace is the back key; F11 toggles full screen; F12 saves a screenshot into\n"
                      "the pictures folder, under \\fIInk Parlour\\fR.\n"
                      ".SH OPTIONS\n";
    for (const DesktopOption& d : desktopOptionTable()) {
        // .TP takes the next line as the tag and what follows as its indented text, so the head
        // has to stay on one line.
        out += ".TP\n";
        std::string head;
        if (!d.shortName.empty()) head += "\\fB" + roff(d.shortName) + "\\fR, ";
        // The font codes are added around the escaped text; passing them through roff() would
        // print their backslashes.
        head += "\\fB" + roff(d.name) + "\\fR";
        if (!d.value.empty()) head += " \\fI" + roff(d.value) + "\\fR";
        out += head + "\n" + roff(d.help) + "\n";
    }
    out += ".SH FILES\n"
           ".TP\n"
           ".I $XDG_DATA_HOME/ink\\-parlour/ink\\-parlour.sqlite\n"
           "the save (\\fI~/.local/share/ink\\-parlour\\fR when XDG_DATA_HOME is not set); delete the folder to\n"
           "start afresh\n"
           ".TP\n"
           ".I $XDG_DATA_HOME/ink\\-parlour/gallery\n"
           "the finished tattoos, one picture each (\\fB\\-\\-gallery\\-dir\\fR keeps them elsewhere)\n"
           ".TP\n"
           ".I $XDG_PICTURES_DIR/Ink Parlour\n"
           "where F12 saves screenshots (\\fI~/Pictures/Ink Parlour\\fR when the pictures folder is not set)\n"
           ".SH EXIT STATUS\n"
           "0 done, 1 could not start or a screenshot could not be written, 2 a bad option or script line,\n"
           "3 the player bot (\\fB\\-\\-autoplay\\fR) gave up before its levels were done.\n";
    return out;
}
