#pragma once
// A virtual X display (Xvfb) with a window manager (openbox) on it, for tests of the real window. The
// display is ready only once the manager has taken the screen: a window opened before that is mapped by
// the server, one opened while the manager starts waits on the manager, and full screen and maximising
// are the manager's to grant. Both servers are ended, by their ids, when this goes away.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height) {
        if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 && "
                        "command -v xprop >/dev/null 2>&1") != 0) {
            why_ = "Xvfb, openbox or xprop is not installed";
            return;
        }
        // Xvfb picks a free display number and writes it on the pipe once it accepts clients.
        int numberPipe[2];
        if (pipe(numberPipe) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0", screen, "-nolisten",
                       "tcp"});
        close(numberPipe[1]);
        std::string number;
        pollfd fd{numberPipe[0], POLLIN, 0};
        char c = 0;
        while (xvfb_ > 0 && poll(&fd, 1, 60000) > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
        close(numberPipe[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        name_ = ":" + number;
        setenv("DISPLAY", name_.c_str(), 1);
        openbox_ = spawn({"openbox"});
        // The manager's check window, named by the manager itself, is the sign that it has the screen.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until && !managed())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!managed()) why_ = "openbox did not take the screen";
    }
    ~VirtualDisplay() {
        for (pid_t pid : {openbox_, xvfb_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return why_.empty() && !name_.empty(); }
    const std::string& why() const { return why_; }
    // ":N", also set as DISPLAY for this process and its children.
    const std::string& name() const { return name_; }

    // Output of a shell command (on this display), "" when it fails.
    static std::string output(const std::string& command) {
        std::string text;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[512];
            while (size_t n = fread(buffer, 1, sizeof buffer, p)) text.append(buffer, n);
            if (pclose(p) != 0) text.clear();
        }
        return text;
    }

private:
    bool managed() const {
        const std::string check = output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null");
        const size_t id = check.find("window id # ");
        if (id == std::string::npos) return false;
        const std::string window = check.substr(id + 12, check.find_first_of("\n, ", id + 12) - id - 12);
        return output("xprop -id " + window + " _NET_WM_NAME 2>/dev/null").find("\"Openbox\"") != std::string::npos;
    }

    // Starts a program from the PATH with its output silenced; it inherits the open descriptors.
    static pid_t spawn(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    pid_t xvfb_ = -1, openbox_ = -1;
    std::string name_, why_;
};

} // namespace testing_support
