/*
 * Carries calls from C++ to the hooks on the page's Module.inkPage object through small EM_JS
 * functions. Hooks that take text or nothing share inkPageCall, which finds them by name; the
 * frame time and the data question have their own functions because a number goes in or comes
 * back. Hooks are looked up at the moment of the call, and a missing one is skipped.
 */
#include "WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

// Each call goes through Module.inkPage, which the page installs before the game starts; a page without
// it (the game's .js opened on its own) gets the plain console.
EM_JS(void, inkPageLog, (const char* line), {
    console.log(UTF8ToString(line));
});
// A null pointer arrives in JavaScript as 0, so an argument that is not given becomes an empty
// string.
EM_JS(void, inkPageCall, (const char* what, const char* a, const char* b), {
    var page = Module["inkPage"];
    var name = UTF8ToString(what);
    if (page && page[name]) page[name](a ? UTF8ToString(a) : "", b ? UTF8ToString(b) : "");
});
EM_JS(void, inkPageFrameDone, (double ms), {
    var page = Module["inkPage"];
    if (page && page.frameDone) page.frameDone(ms);
});
// Without the hook the answer is 1, since the frame loop holds the player's input back for as long
// as this is 0.
EM_JS(int, inkPageDataArrived, (), {
    var page = Module["inkPage"];
    return !page || !page.allDataArrived || page.allDataArrived() ? 1 : 0;
});

namespace WebPage {

void log(const std::string& line) { inkPageLog(line.c_str()); }

void running() { inkPageCall("running", nullptr, nullptr); }

void fatal(const std::string& message) { inkPageCall("fatal", message.c_str(), nullptr); }

void writeSaveThrough() { inkPageCall("writeSaveThrough", nullptr, nullptr); }

void offerDownload(const std::string& path, const std::string& name) {
    inkPageCall("offerDownload", path.c_str(), name.c_str());
}

void mainScreenShown() { inkPageCall("mainScreenShown", nullptr, nullptr); }

bool allDataArrived() { return inkPageDataArrived() != 0; }

void frameDone(double milliseconds) { inkPageFrameDone(milliseconds); }

void canvasSize(int& width, int& height) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    // CSS sizes can be fractional: 599.6 rounds to 600, where a plain cast would give 599.
    width = static_cast<int>(std::lround(w));
    height = static_cast<int>(std::lround(h));
}

}  // namespace WebPage
