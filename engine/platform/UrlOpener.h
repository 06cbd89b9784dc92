#pragma once
// Opens a web or store address in the system's browser; headless runs only record the request.

#include <mutex>
#include <string>
#include <vector>

namespace eng {

class UrlOpener {
public:
    enum class Mode { Record, Launch };

    // Starts in Record mode; the desktop program switches to Launch when it has a window.
    static UrlOpener* getInstance();
    static bool openURL(const std::string& address) { return getInstance()->open(address); }

    void setMode(Mode mode);
    Mode getMode() const;

    // Traces "url ADDRESS". Only http, https, mailto and market addresses are passed on; in Launch mode
    // xdg-open receives the address as its single argument, with no shell in between. Returns whether
    // the address was accepted (and, in Launch mode, xdg-open could be started).
    bool open(const std::string& address);
    // Every accepted address, in order.
    std::vector<std::string> getOpened() const;
    void clearOpened();

    // Address checks, also used by tests.
    static bool isAcceptable(const std::string& address);

private:
    mutable std::mutex mutex_;
    Mode mode_ = Mode::Record;
    std::vector<std::string> opened_;
};

} // namespace eng

namespace eng {
// The call game code makes: open the address (see UrlOpener::open).
inline bool openURL(const std::string& address) { return UrlOpener::getInstance()->open(address); }
} // namespace eng
