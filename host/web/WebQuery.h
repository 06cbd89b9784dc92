#pragma once
// What the page's address asks of the game (?autoplay=N&seed=N&now=...&trace=1&steps=N), as the desktop
// program's command line, so the page and the desktop take the same options with the same checks; and
// what the page does about a trace line (write the save through, offer a finished tattoo for download,
// fetch the rest of the data once the main screen is up).
// Pure text, so it is checked without a browser.

#include <string>
#include <vector>

struct WebQuery {
    std::vector<std::string> arguments;  // for parseDesktopOptions, program name first
    int stepsPerFrame = 1;               // steps=N: N fixed 1/60 s steps per browser frame (tests, demos)
    std::string error;                   // a parameter that is not understood, said for the page
};

// `search` is location.search, with or without its leading '?'. Unknown parameters are errors, so a typo
// in a test's address is not silently a different game.
WebQuery parseWebQuery(const std::string& search);

// Decodes %XX and '+' of a URL query component; false on a broken escape.
bool decodeQueryComponent(const std::string& in, std::string& out);

struct TraceEffect {
    bool save = false;        // the store or the gallery changed: copy the save to the browser's storage
    std::string download;     // a finished tattoo's file in the gallery, to offer to the player
    bool mainScreen = false;  // the main screen is up: the page may fetch the rest of the data now
};

TraceEffect traceEffect(const std::string& line);
