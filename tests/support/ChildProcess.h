#pragma once
// A program run as a child process with its standard output (and, if asked, its standard error) on a pipe
// that the test reads; a child still running when this goes away is killed and reaped.

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

class ChildProcess {
public:
    enum class Errors { Inherited, IntoOutput };

    // Starts argv[0] (a path) with `argv`; started() says whether that worked.
    explicit ChildProcess(std::vector<std::string> argv, Errors errors = Errors::Inherited) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        int out[2];
        if (args.size() < 2 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (errors == Errors::IntoOutput) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int spawned = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(out[0]);
            return;
        }
        output_ = out[0];
    }
    ~ChildProcess() {
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The read end of the child's output, for a caller that polls it.
    int output() const { return output_; }

    // Reads the output until the child closes it.
    std::string ReadAll() {
        std::string text;
        char buffer[65536];
        for (ssize_t n; output_ >= 0 && (n = read(output_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

    void Kill() {
        if (pid_ > 0 && !reaped_) kill(pid_, SIGKILL);
    }

    // Waits for the child to end: its exit code, or 128 + the number of the signal that ended it.
    int Wait() {
        if (pid_ <= 0) return -1;
        if (!reaped_) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
            signalled_ = !WIFEXITED(status);
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return code_;
    }
    // After Wait: whether a signal ended the child rather than its own exit.
    bool signalled() const { return signalled_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool reaped_ = false;
    bool signalled_ = false;
    int code_ = -1;
};

}  // namespace testing_support
