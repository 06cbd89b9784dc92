#include "engine/platform/UrlOpener.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <thread>

#ifdef __EMSCRIPTEN__
// In the browser the address opens in a new tab; the page has no other program to hand it to. (With
// "noopener" the browser never gives the new tab back, so there is nothing to check.)
EM_JS(void, openInNewTab, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener");
});
#else
extern char** environ;
#endif

namespace eng {

namespace {

#ifdef __EMSCRIPTEN__
bool launchXdgOpen(const std::string& address) {
    openInNewTab(address.c_str());
    return true;
}
#else
bool launchXdgOpen(const std::string& address) {
    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap it whenever it ends so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
#endif

} // namespace

UrlOpener* UrlOpener::getInstance() {
    // Made once and never destroyed: a static object elsewhere may still reach it while the program exits.
    static UrlOpener* const opener = new UrlOpener();
    return opener;
}

void UrlOpener::setMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

UrlOpener::Mode UrlOpener::getMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

bool UrlOpener::isAcceptable(const std::string& address) {
    // A leading '-' would reach xdg-open as an option, and control characters have no place in an
    // address; beyond that only the schemes a browser or the store handles are let through.
    if (address.empty() || address.size() > 2048) return false;
    if (std::any_of(address.begin(), address.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; }))
        return false;
    static const char* const schemes[] = {"http://", "https://", "mailto:", "market://"};
    std::string lower = address.substr(0, 10);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(std::begin(schemes), std::end(schemes),
                       [&](const char* s) { return lower.rfind(s, 0) == 0; });
}

bool UrlOpener::open(const std::string& address) {
    Trace::line("url " + address);
    if (!isAcceptable(address)) {
        Log::debug("url", "refused to open \"" + address + "\"");
        return false;
    }
    Mode mode;
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(address);
        mode = mode_;
    }
    if (mode == Mode::Record) return true;
    if (launchXdgOpen(address)) return true;
    Log::debug("url", "could not start xdg-open for " + address);
    return false;
}

std::vector<std::string> UrlOpener::getOpened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void UrlOpener::clearOpened() {
    std::lock_guard lock(mutex_);
    opened_.clear();
}

} // namespace eng
